#pragma once
// 32-bit little-endian fields of the game's binary files.

#include <cstdint>
#include <string>
#include <string_view>

inline void AppendInt32(std::string& bytes, int32_t value) {
  uint32_t bits = uint32_t(value);
  for (int shift = 0; shift < 32; shift += 8) bytes.push_back(char((bits >> shift) & 0xFF));
}

// The field at the offset; the caller checks that four bytes are there.
inline int32_t Int32At(std::string_view bytes, size_t offset) {
  uint32_t bits = 0;
  for (int i = 3; i >= 0; --i) bits = (bits << 8) | uint8_t(bytes[offset + size_t(i)]);
  return int32_t(bits);
}
