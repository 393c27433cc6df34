#pragma once
// Numbers drawn from digit pictures at a fixed pitch; y is the digits' top.

#include <cstdint>

struct DigitSet;

// The set DrawNumberLeft draws with: the title menu's large digits, set when
// the title menu loads its content.
extern DigitSet* leftNumberDigits;

void DrawNumberCentred(DigitSet* set, int32_t value, float x, float y);
void DrawNumberLeft(int32_t value, float x, float y);
