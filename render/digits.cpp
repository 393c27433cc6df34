#include "render/digits.h"

#include "render/sprite.h"
#include "render/texture.h"

DigitSet* leftNumberDigits = nullptr;

namespace {
int32_t DigitCount(int64_t value) {
  int32_t n = 1;
  while (value >= 10) {
    value /= 10;
    ++n;
  }
  return n;
}

// Units first, so each digit's picture covers the one to its right. A
// negative value (only a damaged file can hold one) is drawn as its
// magnitude.
void DrawDigits(DigitSet* set, int32_t signedValue, float x, float y, bool centred) {
  int64_t magnitude = signedValue < 0 ? -int64_t(signedValue) : int64_t(signedValue);
  int32_t n = DigitCount(magnitude);
  float w0 = float(set->digits[0]->width);
  int64_t place = 1;
  int64_t rest = magnitude;
  for (int32_t i = 0; i < n; ++i) {
    int64_t p = place * 10;
    int64_t r = rest % p;
    int d = int(r / (p / 10));
    int32_t k = n - 1 - i;
    float X;
    if (centred) {
      float shift = float(double(k) * set->pitch - double(set->pitch) * (n - 0.5) * 0.5);
      X = x + shift;
    } else {
      X = x + float(k * set->pitch);
    }
    DrawSprite(set->digits[d], X, y, w0 - float(set->pitch), 0.0f, 0.0f);
    rest -= r;
    place = p;
  }
}
}  // namespace

void DrawNumberCentred(DigitSet* set, int32_t value, float x, float y) {
  DrawDigits(set, value, x, y, true);
}

void DrawNumberLeft(int32_t value, float x, float y) {
  DrawDigits(leftNumberDigits, value, x, y, false);
}
