/*
 * Plays a recording for a watcher through Places, each a match with its own step reader, so
 * copying a Place copies its spot in the stream too. now_ is what is shown. Play turns the
 * watcher's time into owed game time and steps the whole updates that fit. A seek jumps to a
 * keyframe or stays put, then steps forward. Index runs scout_ ahead to lay down keyframes.
 */
#include "replay/replay_cursor.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "replay/playback.h"

namespace {
// Owed time is counted in quarter microseconds, so that every speed owes a
// whole number of them for every microsecond of the watcher's time.
constexpr uint64_t kOwedPerMs = 4000;
}  // namespace

void ReplayCursor::Place::TakeNext() {
  ReplayStep step;
  if (reader.Next(step))
    next = step;
  else
    next.reset();
}

MatchEvents ReplayCursor::Place::Step() {
  MatchEvents events = ReplayUpdate(match, *next);
  ++updates;
  timeMs += next->ms;
  TakeNext();
  return events;
}

// replay_ is declared, and so built, before now_, whose reader views its steps. Keyframe 0 is kept
// here at time 0, which the after - 1 in StartSeekTo relies on.
ReplayCursor::ReplayCursor(Replay replay) : replay_(std::move(replay)), now_(replay_.steps) {
  ReplayStepReader counter(replay_.steps);
  ReplayStep step;
  uint64_t run = 0;
  while (counter.NextRun(step, run)) lengthMs_ += uint64_t(step.ms) * run;
  now_.match.Start(ReplayStart(replay_.header));
  now_.TakeNext();
  KeepKeyframe(now_);
}

void ReplayCursor::KeepKeyframe(const Place& place) {
  // With 3 copies every 2000 ms, a place at 5900 ms keeps nothing, and the first place at or past
  // 6000 ms becomes copy 3.
  if (place.timeMs < keyframes_.size() * keyframeMs_) return;
  if (keyframes_.size() >= kMostReplayKeyframes) {
    // Copy 2k is the first at or past k times the doubled time between them.
    const size_t kept = (keyframes_.size() + 1) / 2;
    for (size_t k = 1; k < kept; ++k) keyframes_[k] = std::move(keyframes_[2 * k]);
    keyframes_.erase(keyframes_.begin() + std::ptrdiff_t(kept), keyframes_.end());
    keyframeMs_ *= 2;
  }
  keyframes_.push_back(place);
}

bool ReplayCursor::StepOne(MatchEvents* events) {
  if (!now_.next) return false;
  MatchEvents happened = now_.Step();
  if (events) *events = happened;
  KeepKeyframe(now_);
  return true;
}

MatchEvents ReplayCursor::StepPastEnd(double seconds) {
  if (now_.next) return MatchEvents{};
  return now_.match.Step(GameInput{}, seconds);
}

uint64_t ReplayCursor::Play(double seconds, uint64_t mostUpdates, uint64_t mostOwedMs,
                            const std::function<void(const MatchEvents&, double)>& afterUpdate) {
  if (paused_ || seekTarget_) return 0;
  const uint64_t quarters = uint64_t(speedQuarters());
  // Negative seconds count as none. At 2x (8 quarters), 16 ms owes 16000 × 8 = 128000, which pays
  // for two 16 ms updates at 64000 each.
  const uint64_t micros = uint64_t(std::llround(std::max(seconds, 0.0) * 1e6));
  // The cap keeps a long stall from making playback race to catch up.
  owed_ = std::min(owed_ + micros * quarters, mostOwedMs * kOwedPerMs * quarters);
  uint64_t ran = 0;
  MatchEvents events;
  while (now_.next && ran < mostUpdates) {
    const uint64_t cost = uint64_t(now_.next->ms) * kOwedPerMs;
    // An update that does not fit waits, and its owed time carries over to the next call.
    if (cost > owed_) break;
    owed_ -= cost;
    const double stepSeconds = double(now_.next->ms) / 1000.0;
    StepOne(&events);
    ++ran;
    if (afterUpdate) afterUpdate(events, stepSeconds);
  }
  return ran;
}

void ReplayCursor::SeekTo(uint64_t targetMs) {
  StartSeekTo(targetMs);
  ContinueSeek(UINT64_MAX);
}

void ReplayCursor::SeekBy(int64_t deltaMs) {
  StartSeekBy(deltaMs);
  ContinueSeek(UINT64_MAX);
}

void ReplayCursor::StartSeekTo(uint64_t targetMs) {
  targetMs = std::min(targetMs, lengthMs_);
  owed_ = 0;
  // The latest copy at or before the target, unless the match as it stands
  // is as far along and not past the target.
  auto after = std::upper_bound(keyframes_.begin(), keyframes_.end(), targetMs,
                                [](uint64_t t, const Place& k) { return t < k.timeMs; });
  const Place& from = *(after - 1);  // keyframe 0 is at time 0
  // The current match is kept when it is not past the target and is no earlier than that keyframe,
  // so a short seek forward steps on from where it is.
  if (!(now_.timeMs <= targetMs && now_.updates >= from.updates)) now_ = from;
  seekTarget_ = targetMs;
}

void ReplayCursor::StartSeekBy(int64_t deltaMs) {
  const uint64_t from = seekTarget_ ? *seekTarget_ : now_.timeMs;
  if (deltaMs < 0 && uint64_t(-deltaMs) >= from) {
    StartSeekTo(0);
    return;
  }
  StartSeekTo(uint64_t(int64_t(from) + deltaMs));
}

uint64_t ReplayCursor::ContinueSeek(uint64_t mostUpdates) {
  if (!seekTarget_) return 0;
  const uint64_t target = *seekTarget_;
  // At 1990 ms, with a 16 ms step next and a target of 2000 ms, nothing runs and the seek ends
  // there.
  auto owedToTarget = [&] { return now_.next && now_.timeMs + now_.next->ms <= target; };
  uint64_t ran = 0;
  for (; ran < mostUpdates && owedToTarget(); ++ran) StepOne();
  if (!owedToTarget()) seekTarget_.reset();
  return ran;
}

bool ReplayCursor::Index(uint64_t mostUpdates) {
  if (indexed_) return false;
  if (!scout_) scout_ = keyframes_.back();
  for (uint64_t i = 0; i < mostUpdates && scout_->next; ++i) {
    scout_->Step();
    KeepKeyframe(*scout_);
  }
  if (scout_->next) return true;
  scout_.reset();
  indexed_ = true;
  return false;
}

void ReplayCursor::SetPaused(bool paused) {
  paused_ = paused;
  owed_ = 0;
}

void ReplayCursor::ChangeSpeed(int32_t direction) {
  speed_ = std::clamp(speed_ + (direction > 0 ? 1 : direction < 0 ? -1 : 0), 0,
                      kReplaySpeedCount - 1);
}
