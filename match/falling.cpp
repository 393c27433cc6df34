// Leaving the deck surface, dropping, landing and sinking into the sea.

#include "match/character.h"
#include "match/collisions.h"
#include "match/match.h"

void Character::DeckAndFallStep(Match& match, double seconds) {
  float s = float(seconds);
  DeckSpan span = CurrentDeckSpan(match.ship);

  if (!airborne) {
    if (x < span.left || x > span.right || z > 0.0f) airborne = true;
    return;
  }

  if (!fallen) {
    vz = vz - 420.0f * s;
    if (z < -80.0f) Fall(match);
    ResetFeet();
  }
  // A sunken figure stays under the sea line, even if the span widens back
  // under it before the enemy list takes it away.
  if (fallen) return;
  if (!onRope && !(x > span.left && x < span.right)) return;
  if (z <= 0.0f) {
    z = 0.0f;
    airborne = false;
    vz = 0.0f;
  }
}

void Character::Fall(Match& match) {
  fallen = true;
  AddSplash(match.sea, x, y);
  match.happened.splashes += 1;
  if (isPlayer) match.circle.Close(x, y);
}
