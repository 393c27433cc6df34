#pragma once
// The bytes of the profile file: N, N counters, L, the name's L - 1 bytes and
// a zero byte; every number a 32-bit little-endian signed integer.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Names typed at the prompt hold at most this many characters.
constexpr size_t kTypedNameLimit = 16;
// Names in a hand-made file may be longer (they are cut when loaded); a
// damaged length can never make us read much.
constexpr size_t kMaxProfileNameBytes = 64;
// Enough for a profile of a newer layout with many more counters than ours.
constexpr size_t kMaxProfileBytes = 64 * 1024;

struct ProfileContents {
  // Set when all N counters were there (N of 0 or more); the counters
  // beyond N are 0, and a negative counter is read as 0.
  bool countsRead = false;
  int32_t counts[2] = {0, 0};
  // Set only when L was in range and the name with its zero byte was there.
  // Bytes after an early zero are not part of the name.
  std::optional<std::string> name;
  // Anything but our own layout read whole: N other than 2, a negative
  // counter, a field cut short or out of range.
  bool damaged = true;
  // What was wrong, in words for the player, when damaged.
  std::string problem;
};

ProfileContents DecodeProfile(std::string_view bytes);

// Names longer than kMaxProfileNameBytes are cut so the file always reads back.
std::string EncodeProfile(const int32_t counts[2], std::string_view name);

// A name as the game shows it: printable ASCII only, at most
// kTypedNameLimit characters.
std::string ShowableName(std::string_view stored);
