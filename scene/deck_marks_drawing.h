#pragma once
// How the passing marks on the deck look: splinters and shove arcs.

#include <vector>

struct ShoveMark;
struct Texture;
struct WoodFragment;

extern Texture* woodFragmentPictures[3];

void LoadWoodFragmentPictures();
void DrawWoodFragment(const WoodFragment& fragment);
void DrawShoveMarks(const std::vector<ShoveMark>& marks);
