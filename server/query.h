#pragma once
// Reading and checking the query of a score request. Everything here is strict:
// a request either yields exactly the values it names or a short reason that
// the 400 answer shows.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

// Longest request target (path and query) the server reads. A submission with
// a 16-byte name, every byte percent-encoded, is about 110 bytes long.
constexpr size_t kMaxTargetLength = 512;
// Longest player name, in bytes.
constexpr size_t kMaxNameLength = 16;

struct ParsedQuery {
  std::map<std::string, std::string> params;  // decoded name -> decoded value
  std::string error;                          // empty when the query is well formed
};

// Splits "a=1&b=x%20y" into decoded names and values. "+" stands for a space.
// A part without "=", a broken percent escape, an empty name or a name given
// twice makes the whole query malformed. Empty parts ("a=1&&b=2") are skipped.
ParsedQuery ParseQuery(std::string_view query);

// The query part of a request target: what follows the first "?", or nothing.
std::string_view QueryOf(std::string_view target);

// A score as the game writes it: decimal digits without sign, spaces or
// leading zeros, at most 2147483647. Zero only when allowZero is set (a rank
// query for a best score of 0 is normal; a submitted score is always above 0).
std::optional<int32_t> ParseScore(std::string_view text, bool allowZero);

// Why a player name is refused, or nothing when it is fine: 1 to 16 bytes,
// each from 32 (space) to 126 ("~").
std::optional<std::string> CheckName(std::string_view name);

// The games this server keeps scores for.
bool IsKnownGame(std::string_view game);
