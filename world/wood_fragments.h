#pragma once
// Splinters thrown where a cannonball pierces the hull; decoration only.

#include <cstdint>
#include <vector>

struct WoodFragment {
  float x, y;
  float vx, vy;
  float angle;
  float spin;
  int32_t picture;
  double life;
  double lifeStart;
};

struct Texture;

extern Texture* woodFragmentPictures[3];
// Never destroyed, so the fragments it owns live until the process ends.
extern std::vector<WoodFragment*>& woodFragments;

void LoadWoodFragments();
void SpawnWoodFragments(float x, float y, float direction);
void UpdateWoodFragments(double seconds);
void DrawWoodFragment(const WoodFragment& fragment);
void ResetWoodFragments();  // empties the list
