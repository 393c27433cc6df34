/*
 * Moves the view offset toward a random target inside the magnitude's radius, picking a new target
 * each time it reaches or passes one, while the magnitude decays. Once the magnitude is under one
 * pixel, the offset snaps back to the centre. Start only ever raises the magnitude, and each pick
 * takes two draws from the match's generator.
 */
#include "match/shake.h"

#include <cmath>
#include <cstdint>

#include "exact_math/trig.h"
#include "match/mathutil.h"
#include "match/random.h"

void Shake::Start(Random& random, float newMagnitude, float newDecay) {
  if (magnitude < newMagnitude) {
    magnitude = newMagnitude;
    decay = newDecay;
    PickTarget(random);
  }
}

void Shake::PickTarget(Random& random) {
  int32_t whole = int32_t(magnitude);
  if (whole < 1) {
    // Below one pixel there is no radius to pick from (and nothing to take a
    // remainder by): aim at the centre.
    targetX = 0.0f;
    targetY = 0.0f;
    return;
  }
  // A distance from 0 to whole - 1 (magnitude 20.7 gives 0 to 19), then an angle in thousandths of
  // a full turn.
  int32_t d = random.Next() % whole;
  float a = float(random.Next() % 1000) * 6.2831853f / 1000.0f;
  targetX = ExactCos(a) * float(d);
  targetY = ExactSin(a) * float(d);
}

void Shake::Update(Random& random, double seconds) {
  float t = float(seconds);
  if (magnitude > 0.0f) magnitude -= decay * 400.0f * t;

  if (cameraX == targetX && cameraY == targetY) return;

  int32_t sx = Sign(cameraX - targetX);
  int32_t sy = Sign(cameraY - targetY);
  // The floor of 10 still brings small shakes home; magnitude 10 moves the offset 200 px a second.
  float speed = magnitude < 10.0f ? 10.0f : magnitude;
  Vec2 dir = Unit({targetX - cameraX, targetY - cameraY});
  cameraX += speed * dir.x * 20.0f * t;
  cameraY += speed * dir.y * 20.0f * t;

  // A sign flip on either axis means the target was reached or passed.
  if (Sign(cameraX - targetX) != sx || Sign(cameraY - targetY) != sy) {
    if (magnitude >= 1.0f) {
      PickTarget(random);
    } else {
      targetX = 0.0f;
      targetY = 0.0f;
      cameraX = 0.0f;
      cameraY = 0.0f;
    }
  }
}
