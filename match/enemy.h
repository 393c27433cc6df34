#pragma once
// Boarders: they swing in on a rope, wander the deck, chase the player's
// figure when it is near and shove it when it is within reach.

#include <cstdint>

#include "match/character.h"

class Random;

class Enemy : public Character {
 public:
  // Comes from the side of the window nearer its landing point, at a random
  // height (one draw).
  Enemy(Random& random, float landX, float landY);
  void Update(Match& match, double seconds);

  int32_t kind = 0;  // 0 pirate, 1 captain; index into kill counts
  uint32_t serial = 0;  // boarders of the game before this one: who is who
  float targetX = 0.0f;
  float targetY = 0.0f;
  float ropeX = 0.0f;
  float ropeY = 0.0f;
  float anchorX = 0.0f;
  float anchorY = 0.0f;
  bool boarding = true;
  double retargetTimer = 6.0;
  float ropeSpeed = 400.0f;
  float ropeDirX = 0.0f;
  float ropeDirY = 0.0f;
};

Enemy Pirate(Random& random, float landX, float landY);
Enemy Captain(Random& random, float landX, float landY);

// A random point of the deck less a 32-pixel margin; x drawn before y.
Vec2 RandomDeckPoint(Random& random);
