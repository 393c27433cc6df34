#pragma once
// How the passing marks on the deck look: splinters and shove arcs.

#include <vector>

struct ShoveMark;
struct Texture;
struct WoodFragment;

struct MarkPictures {
  Texture* fragments[3] = {};
  Texture* shove90 = nullptr;   // a shove's arc
  Texture* shove360 = nullptr;  // a round shove's ring
};

void LoadShoveMarkPictures(MarkPictures& pictures);
void LoadWoodFragmentPictures(MarkPictures& pictures);
// Frees the pictures of both.
void UnloadMarkPictures(MarkPictures& pictures);
void DrawWoodFragment(const MarkPictures& pictures, const WoodFragment& fragment);
void DrawShoveMarks(const MarkPictures& pictures, const std::vector<ShoveMark>& marks);
