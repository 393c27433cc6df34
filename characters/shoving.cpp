// What a finished shove does to the figures in front of the shover.

#include <cmath>

#include "characters/character.h"
#include "characters/enemy.h"
#include "characters/enemy_list.h"
#include "characters/player.h"
#include "characters/shove_marks.h"
#include "exact_math/trig.h"
#include "game/engine_screen.h"
#include "game/screen_shake.h"

namespace {
constexpr float kShoveImpulse = 300.0f;
constexpr float kShoveStun = 0.733f;

// Sets the target's velocity rather than adding to it: a unit vector from the shover to the
// target, times 300, divided by the target's mass. The player, with mass 1.3, moves off at about
// 230.8 pixels per second. This also cancels any shove the target had started.
void Push(const Character& shover, Character& target) {
  Vec2 n = Unit({target.x - shover.x, target.y - shover.y});
  float inverseMass = 1.0f / target.mass;
  target.vx = n.x * kShoveImpulse * inverseMass;
  target.vy = n.y * kShoveImpulse * inverseMass;
  target.stunTimer = double(kShoveStun);  // replaces any stun left
  target.shoveState = 0;
  target.animFrame = 0;
}
}  // namespace

// A hit must be within reach and within the half arc around angle + pi, because angle points from
// the aim back to the figure. The player's half arc of 1.2566 radians covers 144 degrees in all.
bool Character::ShoveHits(float tx, float ty) const {
  float dx = tx - x, dy = ty - y;
  if (dx * dx + dy * dy > shoveReach * shoveReach) return false;
  float off = ExactAtan2(dy, dx) - (angle + kPi);
  while (off > kPi) off -= 2.0f * kPi;
  while (off < -kPi) off += 2.0f * kPi;
  return std::fabs(off) <= shoveHalfArc;
}

// A stunned shover leaves no mark and pushes nothing. A shake starts only when the current shake
// is weaker.
void Character::ApplyShove() {
  if (stunTimer > 0.0) return;
  if (shoveMark) AddShoveMark(shoveMark, angle, x, y);

  for (Enemy* enemy : enemies) {
    if (enemy == this || !ShoveHits(enemy->x, enemy->y)) continue;
    Push(*this, *enemy);
    if (shakeMagnitude < 20.0f) ShakeScreen(20.0f, 0.5f);
  }

  Player* player = screen->player;
  // Only a shove made by someone other than the player can push the player.
  if (isPlayer || !player || !ShoveHits(player->x, player->y)) return;
  Push(*this, *player);
  if (shakeMagnitude < 26.0f) ShakeScreen(26.0f, 0.4f);
}
