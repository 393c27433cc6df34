// Leaving the deck surface, dropping, landing and sinking into the sea.

#include "characters/character.h"
#include "characters/collisions.h"
#include "game/death_circle.h"
#include "game/engine_screen.h"
#include "shell/audio.h"
#include "world/sea.h"
#include "world/ship.h"

void Character::DeckAndFallStep(double seconds) {
  float s = float(seconds);
  DeckSpan span = CurrentDeckSpan(*screen->ship);

  if (!airborne) {
    if (x < span.left || x > span.right || z > 0.0f) airborne = true;
    return;
  }

  if (!fallen) {
    vz = vz - 420.0f * s;
    if (z < -80.0f) Fall();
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

void Character::Fall() {
  fallen = true;
  AddSplash(x, y);
  if (splashSound) PlaySound(splashSound);
  if (isPlayer) CloseDeathCircle(x, y);
}
