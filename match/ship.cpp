#include "match/ship.h"

#include <algorithm>
#include <cmath>

#include "match/mathutil.h"

namespace {
// The deck's walls: its upper and lower boundaries, the two open sides and
// the three obstacles, four sides each.
constexpr DeckWall kWalls[16] = {
    {159, 114, 864, 114, true, false},  {159, 114, 159, 665, false, true},
    {864, 665, 159, 665, true, false},  {864, 665, 864, 114, false, true},
    {320, 418, 320, 536, true, true},   {320, 536, 457, 536, true, false},
    {457, 536, 457, 418, true, true},   {457, 418, 320, 418, true, false},
    {542, 418, 542, 536, true, true},   {542, 536, 680, 536, true, false},
    {680, 536, 680, 418, true, true},   {680, 418, 542, 418, true, false},
    {487, 325, 487, 355, true, true},   {487, 355, 517, 355, true, false},
    {517, 355, 517, 325, true, true},   {517, 325, 487, 325, true, false},
};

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
  for (int i = 0; i < 16; ++i) walls[i] = kWalls[i];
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
