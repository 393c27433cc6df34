#pragma once
// How the sea looks: the water, its blinking spots and the splashes.

struct Sea;
struct Texture;
class CoveredColumns;

struct SeaPictures {
  Texture* sea = nullptr;
  Texture* water[2] = {};
  Texture* splash[3] = {};
};

void LoadSeaPictures(SeaPictures& pictures);
void UnloadSeaPictures(SeaPictures& pictures);
void DrawSea(const SeaPictures& pictures, const Sea& sea);
// The same, leaving out the sea in the hidden columns, which the deck's
// opaque planks and the hull will cover anyway.
void DrawSeaAround(const SeaPictures& pictures, const Sea& sea, const CoveredColumns& hidden);
