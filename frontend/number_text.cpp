#include "frontend/number_text.h"

std::string NumberToText(int32_t value) {
  // Widened so that the most negative value has a magnitude too.
  int64_t magnitude = value < 0 ? -int64_t(value) : int64_t(value);
  // Counted in integers: a single-precision log10 rounds values such as
  // 99999999 up to the next power of ten and would add a leading zero.
  int digits = 1;
  for (int64_t rest = magnitude; rest >= 10; rest /= 10) ++digits;
  std::string text(size_t(digits), '0');
  int64_t place = 1;
  for (int i = digits - 1; i >= 0; --i) {
    text[size_t(i)] = char('0' + (magnitude % (place * 10)) / place);
    place *= 10;
  }
  return value < 0 ? "-" + text : text;
}
