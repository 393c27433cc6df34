/*
 * Loads, frees and draws the pause overlay: a black picture stretched at reduced opacity dims the
 * scene, then the pause picture goes on top. Unloading resets the struct, so a later load starts
 * from null pointers.
 */
#include "frontend/pause_overlay.h"

#include "render/sprite.h"
#include "render/texture.h"

void LoadPauseOverlay(PauseOverlay& pause) {
  pause.picture = LoadTexture("Resource/paused.png");
  pause.dimming = LoadTexture("Resource/black.png");
}

void UnloadPauseOverlay(PauseOverlay& pause) {
  DestroyTexture(pause.picture);
  DestroyTexture(pause.dimming);
  pause = PauseOverlay{};
}

void DrawPauseOverlay(const PauseOverlay& pause) {
  // Reaches 128 pixels past every edge so that a shaking view stays covered.
  SetDrawColor(1.0f, 1.0f, 1.0f, 0.35f);
  DrawStretched(pause.dimming, -128.0f, 1152.0f, -128.0f, 896.0f, 0.0f, 0.0f, 0.0f);
  SetDrawColor(1.0f, 1.0f, 1.0f, 1.0f);
  // Half the picture's size as its origin centres it on (512, 384), the middle of the 1024 by 768
  // area the dimming covers inside its margins.
  DrawSprite(pause.picture, 512.0f, 384.0f, float(pause.picture->width) * 0.5f,
             float(pause.picture->height) * 0.5f, 0.0f);
}
