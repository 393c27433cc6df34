#include "frontend/pause_overlay.h"

#include "render/sprite.h"
#include "render/texture.h"

Texture* pausePicture = nullptr;
Texture* pauseDimmingPicture = nullptr;

void LoadPauseOverlay() {
  pausePicture = LoadTexture("Resource/paused.png");
  pauseDimmingPicture = LoadTexture("Resource/black.png");
}

void DrawPauseOverlay() {
  // Reaches 128 pixels past every edge so that a shaking view stays covered.
  SetDrawColor(1.0f, 1.0f, 1.0f, 0.35f);
  DrawStretched(pauseDimmingPicture, -128.0f, 1152.0f, -128.0f, 896.0f, 0.0f, 0.0f, 0.0f);
  SetDrawColor(1.0f, 1.0f, 1.0f, 1.0f);
  DrawSprite(pausePicture, 512.0f, 384.0f, float(pausePicture->width) * 0.5f,
             float(pausePicture->height) * 0.5f, 0.0f);
}
