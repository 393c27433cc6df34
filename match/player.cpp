#include "match/player.h"

#include <cmath>

#include "exact_math/trig.h"
#include "match/controls.h"

Player::Player() : Character(512.0f, 150.0f) {
  isPlayer = true;
  acceleration = 700.0f;
  maxSpeed = 150.0f;
  radius = 16;
  shoveReach = 55.0f;
  shoveHalfArc = 1.2566371f;
  mass = 1.3f;
  footSpread = 7.0f;
  ResetFeet();
}

void Player::Update(Match& match, const PlayerControls& controls, double seconds) {
  Vec2 input{0.0f, 0.0f};
  float speedShare = 1.0f;
  if (!airborne) {
    // Face the aim: angle points from the aim to the figure. A resting
    // right stick keeps the facing.
    if (stunTimer <= 0.0) {
      if (controls.aimAtPointer) {
        angle = ExactAtan2(y - float(controls.pointerY), x - float(controls.pointerX));
      } else if (controls.aimX != 0.0f || controls.aimY != 0.0f) {
        angle = ExactAtan2(-controls.aimY, -controls.aimX);
      }
    }

    input = {controls.walkX, controls.walkY};
    speedShare = controls.walkStrength;

    // A shove asked for during a shove or while stunned is dropped, not queued.
    if (controls.shove && shoveState != 1 && stunTimer <= 0.0) {
      shoveState = 1;
      frameTimer = 0.17;
      animFrame = 0;
    }
  }
  Move(match, input.x, input.y, seconds, speedShare);
  Character::Update(match, seconds);
}
