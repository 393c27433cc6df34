#pragma once
// The player's figure: walks with the keys under the left hand (W, A, S, D on
// QWERTY), the arrows or the left stick, faces the pointer or the right stick
// and shoves with the left mouse button or the gamepad.

#include "match/character.h"

struct PlayerControls;

class Player : public Character {
 public:
  Player();
  void Update(Match& match, const PlayerControls& controls, double seconds);
};
