#include "match/enemy.h"

#include <cmath>

#include "exact_math/trig.h"
#include "match/match.h"
#include "match/random.h"

Vec2 RandomDeckPoint(Random& random) {
  int r1 = random.Next();
  int r2 = random.Next();
  float x = 150.0f + 32.0f + float(r1 % 1000) * 659.0f / 1000.0f;
  float y = 114.0f + 32.0f + float(r2 % 1000) * 487.0f / 1000.0f;
  return {x, y};
}

Enemy::Enemy(Random& random, float landX, float landY) : Character(landX, landY) {
  isPlayer = false;
  targetX = landX;
  targetY = landY;

  // The boarder comes from the side of the window nearer its landing point.
  float startX = landX < 512.0f ? -100.0f : 1124.0f;
  float startY = landY + float(3 * (random.Next() % 100)) - 150.0f;
  x = ropeX = startX;
  y = ropeY = startY;
  anchorX = startX;
  anchorY = (landY + startY) / 2.0f > 512.0f ? 800.0f : -100.0f;
  angle = ExactAtan2(landY - startY, landX - startX);

  boarding = true;
  ropeSpeed = 400.0f;
  Vec2 dir = Unit({landX - startX, landY - startY});
  ropeDirX = dir.x;
  ropeDirY = dir.y;
  retargetTimer = 6.0;
}

void Enemy::Update(Match& match, double seconds) {
  float s = float(seconds);
  const Player& player = match.player;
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
    if (stunTimer <= 0.0) angle = ExactAtan2(player.y - y, player.x - x) + kPi;
    if (playerDistanceSquared() < 2500.0f && shoveState != 1) StartShove();
    retargetTimer -= seconds;
    if (retargetTimer <= 0.0) {
      Vec2 p = RandomDeckPoint(match.random);
      targetX = p.x;
      targetY = p.y;
      retargetTimer = 6.0;
      retargeted = true;
    }
  }

  if (!boarding) {
    Move(match, input.x, input.y, seconds);
    // Walked past its target: head for where the player is now.
    if (!boarding && !airborne && !retargeted &&
        (Sign(x - targetX) != sx || Sign(y - targetY) != sy))
      targetPlayer();
  }

  if (playerDistanceSquared() <= 10000.0f) {
    targetPlayer();
    retargetTimer = 6.0;
  }

  // A player over the sea is no target.
  if (targetX < 150.0f || targetX > 873.0f) {
    Vec2 p = RandomDeckPoint(match.random);
    targetX = p.x;
    targetY = p.y;
  }

  Character::Update(match, seconds);
}

Enemy Pirate(Random& random, float landX, float landY) {
  Enemy e(random, landX, landY);
  e.kind = 0;
  e.acceleration = 700.0f;
  e.maxSpeed = 120.0f;
  e.radius = 16;
  e.mass = 0.9f;
  e.footSpread = 6.0f;
  e.footSpeed = 6.3f;
  e.stepLead = 0.1f;
  e.stepThreshold = 13.0f;
  e.shoveReach = 50.0f;
  e.shoveHalfArc = 1.0471976f;
  // Feet under the figure on its rope from the first frame it is drawn.
  e.ResetFeet();
  return e;
}

Enemy Captain(Random& random, float landX, float landY) {
  Enemy e(random, landX, landY);
  e.kind = 1;
  e.acceleration = 550.0f;
  e.maxSpeed = 140.0f;
  e.radius = 18;
  e.mass = 1.7f;
  e.footSpread = 4.0f;
  e.shoveReach = 50.0f;
  e.shoveHalfArc = 6.2831855f;
  e.roundShoveMark = true;
  e.ResetFeet();
  return e;
}
