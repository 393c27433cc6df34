#pragma once
// Splinters thrown where a cannonball pierces the hull; decoration only.

#include <cstdint>
#include <vector>

class Random;

struct WoodFragment {
  float x, y;
  float vx, vy;
  float angle;
  float spin;
  int32_t picture;
  double life;
  double lifeStart;
};

void SpawnWoodFragments(std::vector<WoodFragment>& fragments, Random& random, float x, float y,
                        float direction);
void UpdateWoodFragments(std::vector<WoodFragment>& fragments, double seconds);
