#include "characters/player.h"

#include <cmath>

#include "exact_math/trig.h"
#include "shell/controls.h"

Player::Player(EngineScreen* owner) : Character(512.0f, 150.0f) {
  screen = owner;
  isPlayer = true;
  acceleration = 700.0f;
  maxSpeed = 150.0f;
  radius = 16;
  shoveReach = 55.0f;
  shoveHalfArc = 1.2566371f;
  mass = 1.3f;
  footSpread = 7.0f;
  body = SharedPicture("Resource/player.png");
  leftFoot = SharedPicture("Resource/player_lfoot.png");
  rightFoot = SharedPicture("Resource/player_rfoot.png");
  shoveFrames[0] = SharedPicture("Resource/player_shove1.png");
  shoveFrames[1] = SharedPicture("Resource/player_shove2.png");
  shoveFrames[2] = SharedPicture("Resource/player_shove3.png");
  shoveMark = SharedPicture("Resource/shove_90.png");
  ResetFeet();
}

void Player::Update(double seconds) {
  Vec2 input{0.0f, 0.0f};
  float speedShare = 1.0f;
  if (!airborne) {
    PlayerControls controls = ReadPlayerControls();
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
  Move(input.x, input.y, seconds, speedShare);
  Character::Update(seconds);
}
