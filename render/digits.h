#pragma once
// Numbers drawn from digit pictures at a fixed pitch; y is the digits' top.

#include <cstdint>

struct DigitSet;

// The set DrawNumberLeft draws with: the title menu's large digits, set when
// the title menu loads its content.
extern DigitSet* leftNumberDigits;

void DrawNumberCentred(DigitSet* set, int32_t value, float x, float y);
void DrawNumberLeft(int32_t value, float x, float y);

// As above, but a number whose pictures would span more than maxWidth is
// drawn with smaller digits at a narrower pitch so that it fits, about the
// same middle line; narrower numbers are drawn exactly as above.
void DrawNumberCentredWithin(DigitSet* set, int32_t value, float x, float y, float maxWidth);
void DrawNumberLeftWithin(int32_t value, float x, float y, float maxWidth);
