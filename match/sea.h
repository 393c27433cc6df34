/*
 * Plain data stepped by UpdateSea: a spot holds the picture it shows and the one after it, -1 for
 * hidden, 0 or 1 for a water picture.
 */
#pragma once
// The sea behind everything: blinking water spots and splashes.

#include <cstdint>
#include <vector>

class Random;

struct WaterSpot {
  int32_t shown;
  double timer;
  int32_t next;
  float x;
  float y;
};

struct Splash {
  int32_t frame;
  double timer;
  float x;
  float y;
};

struct Sea {
  std::vector<WaterSpot> waterSpots;
  std::vector<Splash> splashes;
};

void ScatterWaterOverScreen(Sea& sea, Random& random);
void ScatterWaterBesideShip(Sea& sea, Random& random);
void UpdateSea(Sea& sea, double seconds);
void AddSplash(Sea& sea, float x, float y);
