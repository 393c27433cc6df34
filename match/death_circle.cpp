/*
 * Grows or shrinks the circle's scale at 1.3 per second, clamped at 0 or fullScale so AtRest sees
 * the exact end; Close restarts it fully open.
 */
#include "match/death_circle.h"

void DeathCircle::Update(double seconds) {
  float t = float(seconds);
  if (closing) {
    if (scale > 0.0f) {
      scale -= 1.3f * t;
      if (scale < 0.0f) scale = 0.0f;
    }
  } else if (scale < fullScale) {
    scale += 1.3f * t;
    if (scale > fullScale) scale = fullScale;
  }
}

bool DeathCircle::AtRest() const {
  if (closing) return scale <= 0.0f;
  return scale >= fullScale;
}

void DeathCircle::Close(float atX, float atY) {
  scale = fullScale;
  closing = true;
  x = atX;
  y = atY;
}
