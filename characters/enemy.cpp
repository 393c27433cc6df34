/*
 * Boarders swing in on a rope from the side of the window nearer their landing point. Once landed,
 * they chase the player or wander to random deck points, shoving when close. Enemy::Update moves
 * the rope end, decides the target and the input, and then leaves collisions, feet and falling to
 * Move and Character::Update. The pirate and the captain differ only in their numbers and
 * pictures.
 */
#include "characters/enemy.h"

#include <cmath>

#include "characters/player.h"
#include "exact_math/trig.h"
#include "game/engine_screen.h"
#include "render/sprite.h"
#include "render/texture.h"
#include "shell/random.h"

Texture* ropePicture = nullptr;

Vec2 RandomDeckPoint() {
  int r1 = Rand();
  int r2 = Rand();
  // Rand is drawn for x before y. x spans 182 to about 840.3 and y spans 146 to about 632.5. For
  // example, r1 % 1000 = 500 gives x = 182 + 329.5 = 511.5.
  float x = 150.0f + 32.0f + float(r1 % 1000) * 659.0f / 1000.0f;
  float y = 114.0f + 32.0f + float(r2 % 1000) * 487.0f / 1000.0f;
  return {x, y};
}

Enemy::Enemy(EngineScreen* owner, float landX, float landY) : Character(landX, landY) {
  screen = owner;
  isPlayer = false;
  targetX = landX;
  targetY = landY;

  // The boarder comes from the side of the window nearer its landing point.
  float startX = landX < 512.0f ? -100.0f : 1124.0f;
  // startY lies from landY − 150 to landY + 147, in steps of 3.
  float startY = landY + float(3 * (Rand() % 100)) - 150.0f;
  x = ropeX = startX;
  y = ropeY = startY;
  anchorX = startX;
  // For landY 300 and startY 250 the midpoint is 275, so the anchor sits at −100, above the
  // window.
  anchorY = (landY + startY) / 2.0f > 512.0f ? 800.0f : -100.0f;
  angle = ExactAtan2(landY - startY, landX - startX);

  boarding = true;
  // Slowing by 200 a second, the rope end stops after 2 s, 400 px from its start, and then swings
  // back.
  ropeSpeed = 400.0f;
  Vec2 dir = Unit({landX - startX, landY - startY});
  ropeDirX = dir.x;
  ropeDirY = dir.y;
  retargetTimer = 6.0;
}

void Enemy::Update(double seconds) {
  float s = float(seconds);
  const Player& player = *screen->player;
  // The signs are taken before moving, so a change of sign afterwards shows that the landing
  // point, the target or the rope's direction was crossed.
  int32_t sx = Sign(x - targetX), sy = Sign(y - targetY), sv = Sign(ropeSpeed);

  // The rope end slows, stops two seconds after the spawn and swings back.
  ropeSpeed = ropeSpeed - 200.0f * s;
  ropeX = ropeX + s * ropeSpeed * ropeDirX;
  ropeY = ropeY + s * ropeSpeed * ropeDirY;

  onRope = false;
  Vec2 input{0.0f, 0.0f};
  bool retargeted = false;
  auto targetPlayer = [&] {
    targetX = player.x;
    targetY = player.y;
  };
  auto playerDistanceSquared = [&] {
    float dx = player.x - x, dy = player.y - y;
    return dx * dx + dy * dy;
  };

  if (boarding) {
    x = ropeX;
    y = ropeY;
    onRope = true;
    // The swing ends where either coordinate reaches the landing point, or
    // where the rope stops.
    if (Sign(x - targetX) != sx || Sign(y - targetY) != sy || Sign(ropeSpeed) != sv) {
      boarding = false;
      targetPlayer();
    }
    ResetFeet();
  } else if (!airborne) {
    input = Unit({targetX - x, targetY - y});
    // Faces the angle toward the player plus kPi; a stunned figure keeps its facing.
    if (stunTimer <= 0.0) angle = ExactAtan2(player.y - y, player.x - x) + kPi;
    // 2500 is 50 squared, the shove reach. Any shove not in state 1 is restarted.
    if (playerDistanceSquared() < 2500.0f && shoveState != 1) StartShove();
    retargetTimer -= seconds;
    if (retargetTimer <= 0.0) {
      Vec2 p = RandomDeckPoint();
      targetX = p.x;
      targetY = p.y;
      retargetTimer = 6.0;
      retargeted = true;
    }
  }

  if (!boarding) {
    Move(input.x, input.y, seconds);
    // Walked past its target: head for where the player is now.
    if (!boarding && !airborne && !retargeted &&
        (Sign(x - targetX) != sx || Sign(y - targetY) != sy))
      targetPlayer();
  }

  // Within 100 px (10000 = 100²) the player becomes the target, and the wander timer starts over.
  if (playerDistanceSquared() <= 10000.0f) {
    targetPlayer();
    retargetTimer = 6.0;
  }

  // A player over the sea is no target.
  if (targetX < 150.0f || targetX > 873.0f) {
    Vec2 p = RandomDeckPoint();
    targetX = p.x;
    targetY = p.y;
  }

  Character::Update(seconds);
}

void Enemy::Draw() {
  float w = float(ropePicture->width);
  // The rope is one picture width wide and runs from the rope end to the anchor.
  DrawQuad(ropePicture, ropeX, ropeY, ropeX + w, ropeY, anchorX + w, anchorY, anchorX, anchorY);
  Character::Draw();
}

EnemyPirate::EnemyPirate(float landX, float landY) : Enemy(gameScreen, landX, landY) {
  kind = 0;
  acceleration = 700.0f;
  maxSpeed = 120.0f;
  radius = 16;
  mass = 0.9f;
  footSpread = 6.0f;
  footSpeed = 6.3f;
  stepLead = 0.1f;
  stepThreshold = 13.0f;
  shoveReach = 50.0f;
  shoveHalfArc = 1.0471976f;
  body = SharedPicture("Resource/en_pirate.png");
  leftFoot = SharedPicture("Resource/en_pirate_lfoot.png");
  rightFoot = SharedPicture("Resource/en_pirate_rfoot.png");
  shoveFrames[0] = SharedPicture("Resource/en_pirate_shove1.png");
  shoveFrames[1] = SharedPicture("Resource/en_pirate_shove2.png");
  shoveFrames[2] = SharedPicture("Resource/en_pirate_shove3.png");
  shoveMark = SharedPicture("Resource/shove_90.png");
  // Feet under the figure on its rope from the first frame it is drawn.
  ResetFeet();
}

EnemyCaptain::EnemyCaptain(float landX, float landY) : Enemy(gameScreen, landX, landY) {
  kind = 1;
  acceleration = 550.0f;
  maxSpeed = 140.0f;
  radius = 18;
  mass = 1.7f;
  footSpread = 4.0f;
  shoveReach = 50.0f;
  // A half arc of 2π radians lets the captain's shove hit in every direction.
  shoveHalfArc = 6.2831855f;
  body = SharedPicture("Resource/en_captain.png");
  leftFoot = SharedPicture("Resource/en_captain_lshoe.png");
  rightFoot = SharedPicture("Resource/en_captain_rshoe.png");
  shoveFrames[0] = SharedPicture("Resource/en_captain_shove1.png");
  shoveFrames[1] = SharedPicture("Resource/en_captain_shove2.png");
  shoveFrames[2] = SharedPicture("Resource/en_captain_shove3.png");
  shoveMark = SharedPicture("Resource/shove_360.png");
  ResetFeet();
}
