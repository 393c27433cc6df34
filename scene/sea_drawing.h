#pragma once
// How the sea looks: the water, its blinking spots and the splashes.

struct Sea;
struct Texture;
class CoveredColumns;

extern Texture* seaPicture;
extern Texture* waterPictures[2];
extern Texture* splashPictures[3];

void LoadSeaPictures();
void DrawSea(const Sea& sea);
// The same, leaving out the sea in the hidden columns, which the deck's
// opaque planks and the hull will cover anyway.
void DrawSeaAround(const Sea& sea, const CoveredColumns& hidden);
