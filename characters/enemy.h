#pragma once
// Boarders: they swing in on a rope, wander the deck, chase the player's
// figure when it is near and shove it when it is within reach.

#include <cstdint>

#include "characters/character.h"

struct Texture;

// The rope picture shared by all enemies; loaded by the game screen.
extern Texture* ropePicture;

class Enemy : public Character {
 public:
  Enemy(EngineScreen* screen, float landX, float landY);
  void Update(double seconds) override;
  void Draw() override;

  int32_t kind = 0;  // 0 pirate, 1 captain; index into killCounts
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

class EnemyPirate : public Enemy {
 public:
  EnemyPirate(float landX, float landY);
};

class EnemyCaptain : public Enemy {
 public:
  EnemyCaptain(float landX, float landY);
};

// A random point of the deck less a 32-pixel margin; x drawn before y.
Vec2 RandomDeckPoint();
