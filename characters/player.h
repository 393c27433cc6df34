#pragma once
// The player's figure: walks with W, A, S and D, faces the pointer and shoves
// with the left mouse button.

#include "characters/character.h"

class Player : public Character {
 public:
  explicit Player(EngineScreen* screen);
  void Update(double seconds) override;
};
