/*
 * Loads the sea's pictures and draws the sea: the whole background, then its blinking water spots
 * and splashes at their positions. DrawSeaAround draws the same layers but passes the background
 * through CoveredColumns, so the columns the ship will cover are skipped. The spots and splashes
 * are still drawn everywhere.
 */
#include "scene/sea_drawing.h"

#include "render/covered_columns.h"
#include "render/sprite.h"
#include "render/texture.h"
#include "match/sea.h"

namespace {
void DrawCentred(Texture* picture, float x, float y) {
  // The offsets are half the picture's size in integer division, so a 33-pixel-wide picture gives
  // 16.
  DrawSprite(picture, x, y, float(picture->width / 2), float(picture->height / 2), 0.0f);
}

void DrawSeaSpotsAndSplashes(const SeaPictures& pictures, const Sea& sea) {
  // Only shown values 0 and 1 pick a water picture; any other value draws nothing for that spot.
  for (const WaterSpot& spot : sea.waterSpots)
    if (spot.shown >= 0 && spot.shown < 2) DrawCentred(pictures.water[spot.shown], spot.x, spot.y);
  // Frames above 2 are skipped, since only three splash pictures are loaded.
  for (const Splash& splash : sea.splashes)
    if (splash.frame <= 2) DrawCentred(pictures.splash[splash.frame], splash.x, splash.y);
}

void DrawSeaPicture(const SeaPictures& pictures) {
  // Stretches the background across x 0 to 1024 and y 0 to 768.
  DrawStretched(pictures.sea, 0.0f, 1024.0f, 0.0f, 768.0f, 0.0f, 0.0f, 0.0f);
}
}  // namespace

void LoadSeaPictures(SeaPictures& pictures) {
  pictures.sea = LoadTexture("Resource/sea.png");
  pictures.water[0] = LoadTexture("Resource/water1.png");
  pictures.water[1] = LoadTexture("Resource/water2.png");
  pictures.splash[0] = LoadTexture("Resource/splash1.png");
  pictures.splash[1] = LoadTexture("Resource/splash2.png");
  pictures.splash[2] = LoadTexture("Resource/splash3.png");
}

void UnloadSeaPictures(SeaPictures& p) {
  for (Texture* t : {p.sea, p.water[0], p.water[1], p.splash[0], p.splash[1], p.splash[2]}) DestroyTexture(t);
  p = SeaPictures{};
}

void DrawSea(const SeaPictures& pictures, const Sea& sea) {
  DrawSeaPicture(pictures);
  DrawSeaSpotsAndSplashes(pictures, sea);
}

void DrawSeaAround(const SeaPictures& pictures, const Sea& sea, const CoveredColumns& hidden) {
  // The view reaches up to 64 pixels past the screen's edges while it shakes.
  hidden.DrawBeside(-64.0f, 1088.0f, [&] { DrawSeaPicture(pictures); });
  DrawSeaSpotsAndSplashes(pictures, sea);
}
