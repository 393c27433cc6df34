#pragma once
// How an update's time is cut into the steps the rules take: a stall is cut
// short, and a long update runs as equal sub-steps, so the world keeps
// wall-clock time at any frame rate and never races to catch up.

#include <algorithm>
#include <cmath>

// An update that covers more time than this runs in equal sub-steps of at
// most this. 17 ms is the longest step the loop gives at 60 frames a second
// (16 ms frames read off a millisecond clock), so such frames stay whole and
// step exactly as always, and no sub-step moves anything further than one
// 60 fps frame does: a shoved figure at most 6 px, well inside a wall's band
// of one radius, and the roll's spring far below its own sub-step bound.
constexpr double kLongestSubStep = 0.017;
// A stall longer than this (a dragged window, a stopped process) is cut to it.
constexpr double kLongestStall = 0.25;

// Calls step(index, seconds) for each sub-step of an update of `seconds`.
// No time, negative time and NaN make one step of no time.
template <typename StepFunction>
void ForEachSubStep(double seconds, StepFunction step) {
  if (!(seconds > 0.0)) seconds = 0.0;
  // The usual update, one sub-step: what the division below would give.
  if (seconds <= kLongestSubStep) {
    step(0, seconds);
    return;
  }
  seconds = std::min(seconds, kLongestStall);
  // The tiny allowance keeps a step of exactly n bounds from rounding up to
  // n + 1 sub-steps.
  int subSteps = std::max(1, int(std::ceil(seconds / kLongestSubStep - 1e-9)));
  double subStep = seconds / subSteps;
  for (int i = 0; i < subSteps; ++i) step(i, subStep);
}
