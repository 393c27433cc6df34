/*
 * Counts down to each shot, blinks the warning light in its last three seconds, and flies the ball
 * across the deck, shaking the ship and knocking figures near its lane. Fire places the ball
 * inside the rest bounds and rearms at once, so the next countdown runs while the ball is still
 * flying.
 */
#include "match/cannons.h"

#include <cmath>
#include <vector>

#include "match/match.h"
#include "match/mathutil.h"
#include "match/random.h"

namespace {
constexpr float kRestLeft = -300.0f;    // in flight strictly between these
constexpr float kRestRight = 1324.0f;
constexpr float kLaunchLeft = -200.0f;
constexpr float kLaunchRight = 1224.0f;
constexpr float kBallSpeed = 2600.0f;
constexpr float kDirectHalfBand = 32.0f;
constexpr float kNearHalfBand = 80.0f;
constexpr float kStunSeconds = 3.0f;
constexpr float kKnockImpulse = 1100.0f;
constexpr float kThrowUpSpeed = 100.0f;
constexpr float kRollKick = 30.0f;
}  // namespace

void Cannons::Rearm(Random& random) {
  // Eight seconds plus 0 to 3.996 in thousandths; countdown, lane and side take three draws in
  // that order.
  countdown = double(random.Next() % 1000) * 4.0 / 1000.0 + 8.0;
  lane = random.Next() % 3;
  fromLeft = random.Next() % 2 == 1;
}

void Cannons::Reset(Random& random) {
  ballX = kRestLeft;
  ballY = 0.0f;
  ballSpeed = 0.0f;
  Rearm(random);
}

bool Cannons::BallFlying() const { return kRestLeft < ballX && ballX < kRestRight; }

void Cannons::Fire(Match& match) {
  ballX = fromLeft ? kLaunchLeft : kLaunchRight;
  ballY = lanes[lane];
  ballSpeed = fromLeft ? kBallSpeed : -kBallSpeed;
  match.happened.shots += 1;
  Rearm(match.random);
}

void Cannons::CrossHull(Match& match, float hullX, float shakeMagnitude, float shakeDecay) {
  match.ship.rollSpeed += ballSpeed > 0.0f ? kRollKick : -kRollKick;
  match.shake.Start(match.random, shakeMagnitude, shakeDecay);
  SpawnWoodFragments(match.woodFragments, match.random, hullX, ballY, float(Sign(ballSpeed)));
}

void Cannons::HitFigures(Match& match) {
  float w = kBallHitSpan;
  // The hit span reaches kBallHitSpan ahead of the ball, in its direction of travel.
  float spanLeft = ballSpeed > 0.0f ? ballX : ballX - w;
  float spanRight = ballSpeed > 0.0f ? ballX + w : ballX;

  auto hit = [&](Character* figure) {
    if (!(spanLeft < figure->x && figure->x < spanRight)) return;
    float dy = figure->y;
    // Within 32 pixels of the lane a figure is thrown along the flight; within 80 it is only
    // stunned.
    if (ballY - kDirectHalfBand < dy && dy < ballY + kDirectHalfBand) {
      figure->Knock(kStunSeconds, float(Sign(ballSpeed)) * kKnockImpulse, 0.0f);
      figure->vz = kThrowUpSpeed;
    } else if (ballY - kNearHalfBand < dy && dy < ballY + kNearHalfBand) {
      figure->Knock(kStunSeconds, 0.0f, 0.0f);
    }
  };

  for (Enemy& enemy : match.enemies) hit(&enemy);
  hit(&match.player);
}

void Cannons::Update(Match& match, double seconds) {
  float dtf = float(seconds);

  // Once the player's figure has fallen only a warning already under way
  // runs on; a fresh countdown waits.
  if (!match.player.fallen || countdown <= kWarningTime) {
    countdown -= seconds;
    if (countdown <= 0.0) Fire(match);
    if (countdown < kWarningTime) {
      // Lit in [2.5, 3), [1.5, 2) and [0.5, 1).
      int32_t n = int32_t(2.0 * countdown);
      bool lit = n % 2 > 0;
      bool lightsUp = lit && !warnLit;
      warnLit = lit;
      if (lightsUp) match.happened.warnings += 1;
    }
  }

  if (BallFlying()) {
    float oldX = ballX;
    ballX = ballX + dtf * ballSpeed;
    // A change of sign in the offset from a hull means the ball crossed it during this step.
    if (Sign(oldX - kLeftHull) != Sign(ballX - kLeftHull)) CrossHull(match, kLeftHull, 25.0f, 0.2f);
    if (Sign(oldX - kRightHull) != Sign(ballX - kRightHull)) CrossHull(match, kRightHull, 50.0f, 0.1f);
    HitFigures(match);
  }
}
