#pragma once
// Small numeric helpers shared by every subsystem.

#include <cmath>
#include <cstdint>

// -1, 0 or +1 by the sign of v (0 for either zero and for NaN); used to
// notice that a moving value reached or passed its target. Two comparisons
// rather than branches: the sign of a moving figure's offset is a coin toss
// to the processor's guessing.
inline int32_t Sign(float v) { return int32_t(v > 0.0f) - int32_t(v < 0.0f); }

struct Vec2 {
  float x = 0.0f;
  float y = 0.0f;
};

// The length of v, as Unit takes it.
inline float Length(Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// v divided by len, its Length computed beforehand, or (0, 0) when it is 0.
inline Vec2 Unit(Vec2 v, float len) {
  if (len == 0.0f) return {0.0f, 0.0f};
  return {v.x / len, v.y / len};
}

// v divided by its length, or (0, 0) when the length is 0.
inline Vec2 Unit(Vec2 v) { return Unit(v, Length(v)); }
