#include "match/ship.h"

#include <algorithm>
#include <cmath>

#include "match/mathutil.h"

namespace {
// Longer steps than this (a stall) move the roll's spring in equal sub-steps,
// so that one long step cannot fling the roll far past its swing.
constexpr double kLongestRollStep = 0.05;
// Bounds the work of an absurdly long step (days); sub-steps then grow past
// kLongestRollStep but stay small enough for the spring to hold.
constexpr double kMostRollSteps = 100000.0;
}  // namespace

Ship::Ship() {
  wakeFrame = 0;
  wakeTimer = 0.35;
  rollSpeed = 19.0f;
  roll = 0.0f;
}

float Ship::DeckSqueeze() const { return 1.0f - std::fabs(roll / 2000.0f); }
float Ship::DeckLeftEdge() const { return 512.0f - 362.0f * DeckSqueeze(); }
float Ship::DeckRightEdge() const { return 512.0f + 361.0f * DeckSqueeze(); }
float Ship::HullOffset() const { return roll * 2.6f; }

void Ship::StepRoll(float dtf) {
  // A spring toward upright; a speed that runs against the roll faster than
  // 19 is trimmed back toward 19.
  rollSpeed -= roll * dtf;
  if (Sign(roll) != Sign(rollSpeed) && std::fabs(rollSpeed) > 19.0f)
    rollSpeed = rollSpeed - (rollSpeed - 19.0f) * dtf;
  roll += dtf * rollSpeed;
}

void Ship::Update(double seconds) {
  int steps = 1;
  if (seconds > kLongestRollStep)
    steps = int(std::min(std::ceil(seconds / kLongestRollStep), kMostRollSteps));
  float dtf = float(seconds / steps);
  for (int i = 0; i < steps; ++i) StepRoll(dtf);

  wakeTimer -= seconds;
  if (wakeTimer <= 0.0) {
    wakeTimer = 0.35;
    wakeFrame = 1 - wakeFrame;
  }
}
