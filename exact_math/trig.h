#pragma once
// Sine, cosine and arctangent that give the same bits on every machine.
//
// The C library's sinf, cosf and atan2f differ between libraries (and
// versions) in the last bit for a small share of inputs, and one such bit
// sends a recorded game down another path. These are the game's own: exact
// integer argument reduction and fixed polynomials evaluated in double with
// only + - * /, which IEEE 754 makes exact everywhere when contraction into
// fused multiply-adds is off (CMakeLists.txt sees to that). Anything whose
// value reaches the game's state uses these; drawing may keep the C library.
//
// Each result is the double value rounded once to float, so it is within
// 0.501 units in the last place (ulp) of the true value, for every finite
// float argument; in practice it is the correctly rounded float. Infinite or
// NaN arguments give NaN, and atan2 follows the C standard's special cases
// for zeros (signed) and infinities.

// sin(x), x in radians; any finite x, error at most 0.501 ulp.
float ExactSin(float x);

// cos(x), x in radians; any finite x, error at most 0.501 ulp.
float ExactCos(float x);

// Both at once, with the argument reduced once: the same bits as ExactSin(x)
// and ExactCos(x).
void ExactSinCos(float x, float& sine, float& cosine);

// The angle of the point (x, y) from the positive x axis, in [-pi, pi];
// error at most 0.501 ulp. atan2(+-0, +0) is +-0 and atan2(+-0, -0) is
// +-pi, as in C.
float ExactAtan2(float y, float x);
