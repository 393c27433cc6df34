/*
 * Loads the hole and black pictures and draws the dark that closes on the deck. The game screen
 * steps CircleShade::Update each step and passes the shade to DrawDeathCircle, which turns the
 * circle's scale and the shade into one opacity for the hole's edge and the bands around it.
 */
#include "scene/death_circle_drawing.h"

#include "match/death_circle.h"
#include "render/sprite.h"
#include "render/texture.h"

void LoadDeathCirclePictures(CirclePictures& pictures) {
  pictures.picture = LoadTexture("Resource/deathcircle.png");
  pictures.black = LoadTexture("Resource/black.png");
}

void UnloadDeathCirclePictures(CirclePictures& pictures) {
  DestroyTexture(pictures.picture);
  DestroyTexture(pictures.black);
  pictures = CirclePictures{};
}

// Each value moves toward its goal at 1 per second and is clamped there: darkness 1.0 heading for
// 0.63 becomes 0.9 after 0.1 s and settles after 0.37 s.
void CircleShade::Update(double seconds) {
  float t = float(seconds);
  if (minAlpha > 0.0f) {
    minAlpha -= t;
    if (minAlpha < 0.0f) minAlpha = 0.0f;
  }
  if (darkness < targetDarkness) {
    darkness += t;
    if (darkness > targetDarkness) darkness = targetDarkness;
  }
  if (darkness > targetDarkness) {
    darkness -= t;
    if (darkness < targetDarkness) darkness = targetDarkness;
  }
}

void DrawDeathCircle(const CirclePictures& pictures, const CircleShade& shade, const DeathCircle& circle) {
  // A fully open circle that is not closing draws nothing.
  if (!circle.closing && circle.scale >= circle.fullScale) return;

  // p is how far the circle has closed, and fullScale must not be 0; the eased opacity gives p 0.5
  // an a of 0.75 times darkness, never below minAlpha.
  float p = (circle.fullScale - circle.scale) / circle.fullScale;
  float a = (1.0f - (1.0f - p) * (1.0f - p)) * shade.darkness;
  if (a < shade.minAlpha) a = shade.minAlpha;
  SetDrawColor(1.0f, 1.0f, 1.0f, a);

  float w = float(pictures.picture->width) * circle.scale;
  float h = float(pictures.picture->height) * circle.scale;
  float left = circle.x - w / 2.0f;
  float right = circle.x + w / 2.0f;
  float top = circle.y - h / 2.0f;
  float bottom = circle.y + h / 2.0f;
  DrawStretched(pictures.picture, left, right, top, bottom, 0.0f, 0.0f, 0.0f);

  // Black around the hole, reaching past the view so a shake uncovers nothing.
  DrawStretched(pictures.black, -128.0f, 1152.0f, -128.0f, top, 0.0f, 0.0f, 0.0f);
  DrawStretched(pictures.black, -128.0f, left, top, bottom, 0.0f, 0.0f, 0.0f);
  DrawStretched(pictures.black, -128.0f, 1152.0f, bottom, 896.0f, 0.0f, 0.0f, 0.0f);
  DrawStretched(pictures.black, right, 1152.0f, top, bottom, 0.0f, 0.0f, 0.0f);

  // Opaque white again, so later draws are not tinted.
  SetDrawColor(1.0f, 1.0f, 1.0f, 1.0f);
}
