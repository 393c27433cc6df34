// What a finished shove does to the figures in front of the shover.

#include <cmath>

#include "match/character.h"
#include "exact_math/trig.h"
#include "match/match.h"

namespace {
constexpr float kShoveImpulse = 300.0f;
constexpr float kShoveStun = 0.733f;

// Sets the velocity rather than adding to it: 300 divided by the target's mass, along the line
// from shover to target. The player's mass of 1.3 gives about 231. A target standing exactly on
// the shover gets zero, since Unit answers (0, 0).
void Push(const Character& shover, Character& target) {
  Vec2 n = Unit({target.x - shover.x, target.y - shover.y});
  float inverseMass = 1.0f / target.mass;
  target.vx = n.x * kShoveImpulse * inverseMass;
  target.vy = n.y * kShoveImpulse * inverseMass;
  target.stunTimer = double(kShoveStun);  // replaces any stun left
  // Cancels any shove the target had underway.
  target.shoveState = 0;
  target.animFrame = 0;
}
}  // namespace

bool Character::ShoveHits(float tx, float ty) const {
  float dx = tx - x, dy = ty - y;
  if (dx * dx + dy * dy > shoveReach * shoveReach) return false;
  // angle points from the aim to the figure, so adding π makes it face the aim. The offset is
  // wrapped into [-π, π] before it is compared with the half arc.
  float off = ExactAtan2(dy, dx) - (angle + kPi);
  while (off > kPi) off -= 2.0f * kPi;
  while (off < -kPi) off += 2.0f * kPi;
  return std::fabs(off) <= shoveHalfArc;
}

void Character::ApplyShove(Match& match) {
  // A stunned shover's shove does nothing, not even leaving a mark.
  if (stunTimer > 0.0) return;
  AddShoveMark(match.shoveMarks, roundShoveMark, angle, x, y);

  for (Enemy& enemy : match.enemies) {
    // When an enemy shoves, it skips itself.
    if (&enemy == this || !ShoveHits(enemy.x, enemy.y)) continue;
    Push(*this, enemy);
    if (match.shake.magnitude < 20.0f) match.shake.Start(match.random, 20.0f, 0.5f);
  }

  Player& player = match.player;
  // Only an enemy's shove can reach the player.
  if (isPlayer || !ShoveHits(player.x, player.y)) return;
  Push(*this, player);
  if (match.shake.magnitude < 26.0f) match.shake.Start(match.random, 26.0f, 0.4f);
}
