#include "scene/death_circle_drawing.h"

#include "match/death_circle.h"
#include "render/sprite.h"
#include "render/texture.h"

float circleDarkness = 1.0f;
float circleTargetDarkness = 0.63f;
float circleMinAlpha = 0.0f;

void ResetCircleShade() {
  circleDarkness = 1.0f;
  circleTargetDarkness = 0.63f;
  circleMinAlpha = 0.0f;
}

void LoadDeathCirclePictures(CirclePictures& pictures) {
  pictures.picture = LoadTexture("Resource/deathcircle.png");
  pictures.black = LoadTexture("Resource/black.png");
  ResetCircleShade();
}

void UpdateCircleShade(double seconds) {
  float t = float(seconds);
  if (circleMinAlpha > 0.0f) {
    circleMinAlpha -= t;
    if (circleMinAlpha < 0.0f) circleMinAlpha = 0.0f;
  }
  if (circleDarkness < circleTargetDarkness) {
    circleDarkness += t;
    if (circleDarkness > circleTargetDarkness) circleDarkness = circleTargetDarkness;
  }
  if (circleDarkness > circleTargetDarkness) {
    circleDarkness -= t;
    if (circleDarkness < circleTargetDarkness) circleDarkness = circleTargetDarkness;
  }
}

void DrawDeathCircle(const CirclePictures& pictures, const DeathCircle& circle) {
  if (!circle.closing && circle.scale >= circle.fullScale) return;

  float p = (circle.fullScale - circle.scale) / circle.fullScale;
  float a = (1.0f - (1.0f - p) * (1.0f - p)) * circleDarkness;
  if (a < circleMinAlpha) a = circleMinAlpha;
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

  SetDrawColor(1.0f, 1.0f, 1.0f, 1.0f);
}
