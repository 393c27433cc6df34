/*
 * Keeps the death circle in shared globals that UpdateDeathCircle moves by elapsed seconds and
 * DrawDeathCircle reads. LoadDeathCircle must run before any drawing, since drawing reads the hole
 * texture's size. CloseDeathCircle starts a close from full size at a point; when not closing, the
 * scale grows back to full and drawing stops.
 */
#include "game/death_circle.h"

#include "render/sprite.h"
#include "render/texture.h"

Texture* circleTexture = nullptr;
Texture* circleBlackTexture = nullptr;
float circleScale = 2.0f;
float circleFullScale = 2.0f;
bool circleClosing = false;
float circleX = 512.0f;
float circleY = 384.0f;
float circleDarkness = 1.0f;
float circleTargetDarkness = 0.63f;
float circleMinAlpha = 0.0f;

void ResetDeathCircle() {
  circleScale = 2.0f;
  circleFullScale = 2.0f;
  circleClosing = false;
  circleX = 512.0f;
  circleY = 384.0f;
  circleDarkness = 1.0f;
  circleTargetDarkness = 0.63f;
  circleMinAlpha = 0.0f;
}

void LoadDeathCircle() {
  circleTexture = LoadTexture("Resource/deathcircle.png");
  circleBlackTexture = LoadTexture("Resource/black.png");
  ResetDeathCircle();
}

// Each value moves linearly toward its goal and is clamped there: the floor alpha falls at 1 per
// second to 0, the darkness moves at 1 per second toward its target from either side, and the
// scale moves 1.3 per second, down to 0 when closing, up to full otherwise. From full 2.0 a close
// takes about 1.54 seconds.
void UpdateDeathCircle(double seconds) {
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

  if (circleClosing) {
    if (circleScale > 0.0f) {
      circleScale -= 1.3f * t;
      if (circleScale < 0.0f) circleScale = 0.0f;
    }
  } else if (circleScale < circleFullScale) {
    circleScale += 1.3f * t;
    if (circleScale > circleFullScale) circleScale = circleFullScale;
  }
}

void DrawDeathCircle() {
  // Fully open and not closing draws nothing, not even the black around the hole.
  if (!circleClosing && circleScale >= circleFullScale) return;

  // p is the closed fraction and the alpha eases out with it: at scale 1.0 of full 2.0, p is 0.5
  // and a is 0.75 times 0.63, about 0.47, unless circleMinAlpha is higher.
  float p = (circleFullScale - circleScale) / circleFullScale;
  float a = (1.0f - (1.0f - p) * (1.0f - p)) * circleDarkness;
  if (a < circleMinAlpha) a = circleMinAlpha;
  SetDrawColor(1.0f, 1.0f, 1.0f, a);

  float w = float(circleTexture->width) * circleScale;
  float h = float(circleTexture->height) * circleScale;
  float left = circleX - w / 2.0f;
  float right = circleX + w / 2.0f;
  float top = circleY - h / 2.0f;
  float bottom = circleY + h / 2.0f;
  DrawStretched(circleTexture, left, right, top, bottom, 0.0f, 0.0f, 0.0f);

  // Black around the hole, reaching past the view so a shake uncovers nothing.
  DrawStretched(circleBlackTexture, -128.0f, 1152.0f, -128.0f, top, 0.0f, 0.0f, 0.0f);
  // The left and right strips span only the hole's height, since the top and bottom strips already
  // cover the full width.
  DrawStretched(circleBlackTexture, -128.0f, left, top, bottom, 0.0f, 0.0f, 0.0f);
  DrawStretched(circleBlackTexture, -128.0f, 1152.0f, bottom, 896.0f, 0.0f, 0.0f, 0.0f);
  DrawStretched(circleBlackTexture, right, 1152.0f, top, bottom, 0.0f, 0.0f, 0.0f);

  SetDrawColor(1.0f, 1.0f, 1.0f, 1.0f);
}

// At rest means the current motion is done: fully closed while closing, fully open otherwise.
bool DeathCircleAtRest() {
  if (circleClosing) return circleScale <= 0.0f;
  return circleScale >= circleFullScale;
}

// The scale is set to full on every call, so a second call restarts the close at the new point.
void CloseDeathCircle(float x, float y) {
  circleScale = circleFullScale;
  circleClosing = true;
  circleX = x;
  circleY = y;
}
