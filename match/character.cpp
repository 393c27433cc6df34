#include "match/character.h"

#include <cmath>
#include <cstring>

#include "match/collisions.h"
#include "exact_math/trig.h"

Character::Character(float x, float y) : x(x), y(y) { ResetFeet(); }

void Character::Update(Match& match, double seconds) {
  if (stunTimer > 0.0) stunTimer -= seconds;

  // The animation counter runs all the time; the overshoot of a long step is
  // dropped, so one update advances one picture at most.
  frameTimer -= seconds;
  if (frameTimer <= 0.0) {
    animFrame += 1;
    frameTimer = 0.17;
    if (shoveState == 1 && animFrame > 2) {
      shoveState = 0;
      ApplyShove(match);
    }
  }

  DeckAndFallStep(match, seconds);
}

void Character::Move(Match& match, float inputX, float inputY, double seconds,
                     float speedShare) {
  float s = float(seconds);

  // Stunned or airborne figures neither steer nor brake: they slide.
  if (stunTimer <= 0.0 && !airborne) {
    if (inputX != 0.0f || inputY != 0.0f) {
      vx += inputX * acceleration * s;
      vy += inputY * acceleration * s;
      float speed = Length({vx, vy});
      float topSpeed = maxSpeed * speedShare;
      if (speed > topSpeed) {
        Vec2 n = Unit({vx, vy}, speed);
        vx = topSpeed * n.x;
        vy = topSpeed * n.y;
      }
    } else {
      int32_t sx = Sign(vx), sy = Sign(vy);
      float length = Length({vx, vy});
      float speed = float(length - acceleration * seconds);
      Vec2 n = Unit({vx, vy}, length);
      vx = speed * n.x;
      vy = speed * n.y;
      // Braking stops the figure; it never turns it round.
      if (Sign(vx) != sx || Sign(vy) != sy) {
        vx = 0.0f;
        vy = 0.0f;
      }
    }
  }

  Vec2 proposed{x + vx * s, y + vy * s};
  Vec2 p = ResolveCollisions(match, *this, proposed);

  // A step of no time moves nothing: its displacement rate is 0.
  if (s > 0.0f) {
    movedX = (p.x - x) / s;
    movedY = (p.y - y) / s;
  } else {
    movedX = 0.0f;
    movedY = 0.0f;
  }

  if (p.x != proposed.x || p.y != proposed.y) {
    // Keep only the part of the velocity along the way actually travelled.
    Vec2 n = Unit({p.x - x, p.y - y});
    float along = vx * n.x + vy * n.y;
    vx = along * n.x;
    vy = along * n.y;
  }

  x = p.x;
  y = p.y;
  z = z + s * vz;

  StepFeet(s);
}

namespace {
// Moves a stepping foot toward its target; answers false once it has arrived.
bool StepFoot(float& footX, float& footY, float targetX, float targetY, float footSpeed,
              float s) {
  float dx = targetX - footX, dy = targetY - footY;
  float length = Length({dx, dy});
  float speed = (length + 30.0f) * footSpeed;
  int32_t sx = Sign(dx), sy = Sign(dy);
  Vec2 n = Unit({dx, dy}, length);
  footX += n.x * speed * s;
  footY += n.y * speed * s;
  if (Sign(targetX - footX) != sx || Sign(targetY - footY) != sy) {
    footX = targetX;
    footY = targetY;
    return false;
  }
  return true;
}

float DistanceSquared(float ax, float ay, float bx, float by) {
  float dx = ax - bx, dy = ay - by;
  return dx * dx + dy * dy;
}
}  // namespace

void Character::StepFeet(float s) {
  if (leftStepping)
    leftStepping = StepFoot(leftFootX, leftFootY, leftTargetX, leftTargetY, footSpeed, s);
  if (rightStepping)
    rightStepping = StepFoot(rightFootX, rightFootY, rightTargetX, rightTargetY, footSpeed, s);
  if (leftStepping || rightStepping) return;

  // The next foothold is placed ahead by the actual motion; the foot farther
  // from its ideal spot goes first, once it is far enough out of place.
  float a = angle + kHalfPi;
  float qx = x + movedX * stepLead, qy = y + movedY * stepLead;
  float sine, cosine;
  FeetSinCos(a, sine, cosine);
  float ox = footSpread * cosine, oy = footSpread * sine;
  float lx = qx + ox, ly = qy + oy;
  float rx = qx - ox, ry = qy - oy;
  if (DistanceSquared(rx, ry, rightFootX, rightFootY) <
      DistanceSquared(lx, ly, leftFootX, leftFootY)) {
    if (std::sqrt(DistanceSquared(leftTargetX, leftTargetY, lx, ly)) >= stepThreshold) {
      leftTargetX = lx;
      leftTargetY = ly;
      leftStepping = true;
    }
  } else if (std::sqrt(DistanceSquared(rightTargetX, rightTargetY, rx, ry)) >= stepThreshold) {
    rightTargetX = rx;
    rightTargetY = ry;
    rightStepping = true;
  }
}

void Character::FeetSinCos(float a, float& sine, float& cosine) {
  uint32_t bits;
  std::memcpy(&bits, &a, sizeof bits);
  if (bits != feetAngleBits_) {
    ExactSinCos(a, feetSine_, feetCosine_);
    feetAngleBits_ = bits;
  }
  sine = feetSine_;
  cosine = feetCosine_;
}

void Character::ResetFeet() {
  float a = angle + kHalfPi;
  float sine, cosine;
  FeetSinCos(a, sine, cosine);
  float ox = footSpread * cosine, oy = footSpread * sine;
  leftFootX = leftTargetX = x + ox;
  leftFootY = leftTargetY = y + oy;
  rightFootX = rightTargetX = x - ox;
  rightFootY = rightTargetY = y - oy;
  leftStepping = false;
  rightStepping = false;
}

void Character::StartShove() {
  if (stunTimer > 0.0) return;
  shoveState = 1;
  frameTimer = 0.17;
  animFrame = 0;
}

void Character::Knock(float stunSeconds, float impulseX, float impulseY) {
  float inverseMass = 1.0f / mass;
  vx = impulseX * inverseMass;
  vy = impulseY * inverseMass;
  shoveState = 0;
  animFrame = 0;
  stunTimer = stunSeconds;
}
