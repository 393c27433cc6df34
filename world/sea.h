#pragma once
// The sea behind everything: blinking water spots and splashes.

#include <cstdint>
#include <vector>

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

struct Texture;

extern Texture* seaPicture;
extern Texture* waterPictures[2];
extern Texture* splashPictures[3];

extern std::vector<WaterSpot> waterSpots;
// Never destroyed, so the splashes it owns live until the process ends.
extern std::vector<Splash*>& splashes;

void LoadSea();
void ScatterWaterOverScreen();
void ScatterWaterBesideShip();
void UpdateSea(double seconds);
void DrawSea();
// The same, leaving out the sea in the hidden columns, which the deck's
// opaque planks and the hull will cover anyway.
class CoveredColumns;
void DrawSeaAround(const CoveredColumns& hidden);
void AddSplash(float x, float y);
void ResetSea();  // empties both lists
