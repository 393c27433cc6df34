/*
 * Runs one cannonball. A countdown of 8 to 12 seconds ends in Fire, and its last three seconds
 * blink a warning beside the hull on the chosen side. Fire launches the ball along one of three
 * lanes and rearms at once. While the ball is inside the rest bounds, Update moves it, shakes the
 * ship at each hull line it crosses and knocks the figures it passes.
 */
#include "world/cannons.h"

#include <cmath>
#include <vector>

#include "characters/character.h"
#include "characters/enemy.h"
#include "characters/enemy_list.h"
#include "characters/player.h"
#include "game/engine_screen.h"
#include "game/screen_shake.h"
#include "render/sprite.h"
#include "render/texture.h"
#include "shell/audio.h"
#include "shell/mathutil.h"
#include "shell/random.h"
#include "world/ship.h"
#include "world/wood_fragments.h"

namespace {
// A ball from the left launches at -200 and stops moving once its x reaches 1324 or more, about
// 0.59 s at kBallSpeed.
constexpr float kRestLeft = -300.0f;    // in flight strictly between these
constexpr float kRestRight = 1324.0f;
constexpr float kLaunchLeft = -200.0f;
constexpr float kLaunchRight = 1224.0f;
constexpr float kBallSpeed = 2600.0f;
constexpr float kLeftHull = 150.0f;
constexpr float kRightHull = 873.0f;
constexpr double kWarningTime = 3.0;
constexpr float kDirectHalfBand = 32.0f;
constexpr float kNearHalfBand = 80.0f;
constexpr float kStunSeconds = 3.0f;
constexpr float kKnockImpulse = 1100.0f;
constexpr float kThrowUpSpeed = 100.0f;
constexpr float kRollKick = 30.0f;
constexpr float kBallHalfHeight = 16.0f;
}  // namespace

Cannons::Cannons(EngineScreen* screen) : screen_(screen) {
  warnPicture = LoadTexture("Resource/cannonwarn.png");
  ballPicture = LoadTexture("Resource/cannonball.png");
  fireSound = LoadSound("Resource/sfx/cannonfire.wav");
  warnSound = LoadSound("Resource/sfx/warn.wav");
  SetSoundVolume(warnSound, 100);
  lanes[0] = 258.0f;
  lanes[1] = 386.0f;
  lanes[2] = 601.0f;
  warnLit = false;
  ballX = kRestLeft;
  ballY = 0.0f;
  ballSpeed = 0.0f;
  // The ball starts at rest, since kRestLeft is not strictly inside the flight bounds.
  Rearm();
}

void Cannons::Rearm() {
  // Three draws in this order: a countdown from 8.0 to 11.996 s in steps of 0.004 (a draw of 500
  // gives 10.0), then a lane from 0 to 2, then a side.
  countdown = double(Rand() % 1000) * 4.0 / 1000.0 + 8.0;
  lane = Rand() % 3;
  fromLeft = Rand() % 2 == 1;
}

void Cannons::Reset() {
  ballX = kRestLeft;
  ballY = 0.0f;
  ballSpeed = 0.0f;
  Rearm();
}

bool Cannons::BallFlying() const { return kRestLeft < ballX && ballX < kRestRight; }

void Cannons::Fire() {
  ballX = fromLeft ? kLaunchLeft : kLaunchRight;
  ballY = lanes[lane];
  ballSpeed = fromLeft ? kBallSpeed : -kBallSpeed;
  PlaySound(fireSound);
  // This puts the countdown back at 8 s or more, so Update's warning check is skipped in the same
  // update.
  Rearm();
}

void Cannons::CrossHull(float hullX, float shakeMagnitude, float shakeDecay) {
  screen_->ship->rollSpeed += ballSpeed > 0.0f ? kRollKick : -kRollKick;
  ShakeScreen(shakeMagnitude, shakeDecay);
  SpawnWoodFragments(hullX, ballY, float(Sign(ballSpeed)));
}

void Cannons::HitFigures() {
  float w = float(ballPicture->width);
  // The span is the picture's width ahead of ballX in the travel direction: moving right at x 500,
  // a 32-wide picture covers 500 to 532.
  float spanLeft = ballSpeed > 0.0f ? ballX : ballX - w;
  float spanRight = ballSpeed > 0.0f ? ballX + w : ballX;

  auto hit = [&](Character* figure) {
    if (!(spanLeft < figure->x && figure->x < spanRight)) return;
    float dy = figure->y;
    // With lane 386, a figure at y 400 is thrown; one at y 450 is only stunned. A figure still
    // inside the span is knocked again on each update of the flight.
    if (ballY - kDirectHalfBand < dy && dy < ballY + kDirectHalfBand) {
      figure->Knock(kStunSeconds, float(Sign(ballSpeed)) * kKnockImpulse, 0.0f);
      figure->vz = kThrowUpSpeed;
    } else if (ballY - kNearHalfBand < dy && dy < ballY + kNearHalfBand) {
      figure->Knock(kStunSeconds, 0.0f, 0.0f);
    }
  };

  // A copy, so that the pass never depends on the list staying as it is.
  std::vector<Enemy*> figures(enemies);
  for (Enemy* enemy : figures) hit(enemy);
  hit(screen_->player);
}

void Cannons::Update(double seconds) {
  float dtf = float(seconds);

  // Once the player's figure has fallen only a warning already under way
  // runs on; a fresh countdown waits.
  if (!screen_->player->fallen || countdown <= kWarningTime) {
    countdown -= seconds;
    if (countdown <= 0.0) Fire();
    if (countdown < kWarningTime) {
      // Lit in [2.5, 3), [1.5, 2) and [0.5, 1).
      int32_t n = int32_t(2.0 * countdown);
      bool lit = n % 2 > 0;
      bool lightsUp = lit && !warnLit;
      warnLit = lit;
      if (lightsUp) PlaySound(warnSound);
    }
  }

  if (BallFlying()) {
    float oldX = ballX;
    ballX = ballX + dtf * ballSpeed;
    // A change of sign against a hull line means the ball crossed it this update; both lines are
    // tested, so one long step can cross both.
    if (Sign(oldX - kLeftHull) != Sign(ballX - kLeftHull)) CrossHull(kLeftHull, 25.0f, 0.2f);
    if (Sign(oldX - kRightHull) != Sign(ballX - kRightHull)) CrossHull(kRightHull, 50.0f, 0.1f);
    HitFigures();
  }
}

void Cannons::Draw() {
  if (countdown < kWarningTime && warnLit) {
    float w = float(warnPicture->width);
    float hh = float(warnPicture->height / 2);
    float y = lanes[lane];
    if (fromLeft) {
      DrawQuad(warnPicture, kLeftHull - w, y - hh, kLeftHull, y - hh, kLeftHull, y + hh,
               kLeftHull - w, y + hh);
    } else {
      // Mirrored, so the same edge of the picture touches the hull line.
      DrawQuad(warnPicture, kRightHull + w, y - hh, kRightHull, y - hh, kRightHull, y + hh,
               kRightHull + w, y + hh);
    }
  }

  // Drawn always: at rest it lies beyond a screen edge.
  float w = float(ballPicture->width);
  float x0 = ballX - kBallHalfHeight;
  float x1 = ballX - kBallHalfHeight + w;
  float y0 = ballY - kBallHalfHeight;
  float y1 = ballY + kBallHalfHeight;
  // The corners are reversed when the ball moves right or rests, which mirrors the picture.
  if (ballSpeed < 0.0f)
    DrawQuad(ballPicture, x0, y0, x1, y0, x1, y1, x0, y1);
  else
    DrawQuad(ballPicture, x1, y0, x0, y0, x0, y1, x1, y1);
}
