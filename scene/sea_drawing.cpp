#include "scene/sea_drawing.h"

#include "render/covered_columns.h"
#include "render/sprite.h"
#include "render/texture.h"
#include "match/sea.h"

Texture* seaPicture = nullptr;
Texture* waterPictures[2] = {};
Texture* splashPictures[3] = {};

namespace {
void DrawCentred(Texture* picture, float x, float y) {
  DrawSprite(picture, x, y, float(picture->width / 2), float(picture->height / 2), 0.0f);
}

void DrawSeaSpotsAndSplashes(const Sea& sea) {
  for (const WaterSpot& spot : sea.waterSpots)
    if (spot.shown >= 0 && spot.shown < 2) DrawCentred(waterPictures[spot.shown], spot.x, spot.y);
  for (const Splash& splash : sea.splashes)
    if (splash.frame <= 2) DrawCentred(splashPictures[splash.frame], splash.x, splash.y);
}

void DrawSeaPicture() {
  DrawStretched(seaPicture, 0.0f, 1024.0f, 0.0f, 768.0f, 0.0f, 0.0f, 0.0f);
}
}  // namespace

void LoadSeaPictures() {
  seaPicture = LoadTexture("Resource/sea.png");
  waterPictures[0] = LoadTexture("Resource/water1.png");
  waterPictures[1] = LoadTexture("Resource/water2.png");
  splashPictures[0] = LoadTexture("Resource/splash1.png");
  splashPictures[1] = LoadTexture("Resource/splash2.png");
  splashPictures[2] = LoadTexture("Resource/splash3.png");
}

void DrawSea(const Sea& sea) {
  DrawSeaPicture();
  DrawSeaSpotsAndSplashes(sea);
}

void DrawSeaAround(const Sea& sea, const CoveredColumns& hidden) {
  // The view reaches up to 64 pixels past the screen's edges while it shakes.
  hidden.DrawBeside(-64.0f, 1088.0f, DrawSeaPicture);
  DrawSeaSpotsAndSplashes(sea);
}
