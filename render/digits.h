#pragma once
// Numbers drawn from digit pictures at a fixed pitch; y is the digits' top.

#include <cstdint>

struct DigitSet;

void DrawNumberCentred(DigitSet* set, int32_t value, float x, float y);
void DrawNumberLeft(DigitSet* set, int32_t value, float x, float y);

// As above, but a number whose pictures would span more than maxWidth is
// drawn with smaller digits at a narrower pitch so that it fits, about the
// same middle line; narrower numbers are drawn exactly as above.
void DrawNumberCentredWithin(DigitSet* set, int32_t value, float x, float y, float maxWidth);
void DrawNumberLeftWithin(DigitSet* set, int32_t value, float x, float y, float maxWidth);
