#include "render/digits.h"

#include <algorithm>

#include "render/sprite.h"
#include "render/texture.h"

namespace {
int32_t DigitCount(int64_t value) {
  int32_t n = 1;
  while (value >= 10) {
    value /= 10;
    ++n;
  }
  return n;
}

int64_t Magnitude(int32_t value) { return value < 0 ? -int64_t(value) : int64_t(value); }

// Units first, so each digit's picture covers the one to its right. A
// negative value is drawn as its magnitude. At a scale below 1 the digits
// and their pitch shrink together about the digits' middle line.
void DrawDigits(DigitSet* set, int32_t signedValue, float x, float y, bool centred, float scale) {
  int64_t magnitude = Magnitude(signedValue);
  int32_t n = DigitCount(magnitude);
  float w0 = float(set->digits[0]->width);
  double pitch = double(set->pitch) * scale;
  float originX = (w0 - float(set->pitch)) * scale;
  y += float(set->digits[0]->height) * (1.0f - scale) * 0.5f;
  int64_t place = 1;
  int64_t rest = magnitude;
  for (int32_t i = 0; i < n; ++i) {
    int64_t p = place * 10;
    int64_t r = rest % p;
    int d = int(r / (p / 10));
    int32_t k = n - 1 - i;
    float X;
    if (centred) {
      float shift = float(double(k) * pitch - pitch * (n - 0.5) * 0.5);
      X = x + shift;
    } else {
      X = x + float(double(k) * pitch);
    }
    set->digits[d]->scale = scale;
    DrawSprite(set->digits[d], X, y, originX, 0.0f, 0.0f);
    rest -= r;
    place = p;
  }
}

// The scale at which the number's pictures span at most maxWidth.
float ScaleWithin(const DigitSet* set, int32_t value, float maxWidth) {
  float w0 = float(set->digits[0]->width);
  float width = float(DigitCount(Magnitude(value)) * set->pitch) + (w0 - float(set->pitch));
  return width > maxWidth ? std::max(maxWidth, 1.0f) / width : 1.0f;
}
}  // namespace

void DrawNumberCentred(DigitSet* set, int32_t value, float x, float y) {
  DrawDigits(set, value, x, y, true, 1.0f);
}

void DrawNumberLeft(DigitSet* set, int32_t value, float x, float y) {
  DrawDigits(set, value, x, y, false, 1.0f);
}

void DrawNumberCentredWithin(DigitSet* set, int32_t value, float x, float y, float maxWidth) {
  DrawDigits(set, value, x, y, true, ScaleWithin(set, value, maxWidth));
}

void DrawNumberLeftWithin(DigitSet* set, int32_t value, float x, float y, float maxWidth) {
  DrawDigits(set, value, x, y, false, ScaleWithin(set, value, maxWidth));
}
