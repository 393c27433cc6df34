#pragma once
// The bytes of the profile file: N, N counters, L, the name's L - 1 bytes and
// a zero byte; every number a 32-bit little-endian signed integer.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Typed names hold 16 characters; this leaves room for a longer name in a
// hand-made file while a damaged length can never make us read much.
constexpr size_t kMaxProfileNameBytes = 64;
// The longest profile we ever need to look at: N, two counters, L, the
// longest name and its zero byte.
constexpr size_t kMaxProfileBytes = 4 + 8 + 4 + kMaxProfileNameBytes + 1;

struct ProfileContents {
  // Set only when N was 0, 1 or 2 and all N counters were there; the
  // counters beyond N are 0.
  bool countsRead = false;
  int32_t counts[2] = {0, 0};
  // Set only when L was in range and the name with its zero byte was there.
  // Bytes after an early zero are not part of the name.
  std::optional<std::string> name;
};

ProfileContents DecodeProfile(std::string_view bytes);

// Names longer than kMaxProfileNameBytes are cut so the file always reads back.
std::string EncodeProfile(const int32_t counts[2], std::string_view name);
