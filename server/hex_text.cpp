#include "server/hex_text.h"

// Writes each byte as two lowercase hex digits, high nibble first, so 0xA7 becomes "a7".
std::string HexText(const void* bytes, size_t size) {
  static const char digits[] = "0123456789abcdef";
  const auto* at = static_cast<const unsigned char*>(bytes);
  std::string text;
  text.reserve(size * 2);
  for (size_t i = 0; i < size; ++i) {
    text += digits[at[i] >> 4];
    text += digits[at[i] & 15];
  }
  return text;
}
