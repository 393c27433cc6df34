#pragma once
// Whole numbers as decimal text, for the rank line.

#include <cstdint>
#include <string>

// The decimal digits of value, without leading zeros ("-" first when negative).
std::string NumberToText(int32_t value);
