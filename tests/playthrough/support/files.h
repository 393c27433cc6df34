#pragma once
// The files a play-through reads and leaves: whole files as bytes, the
// game's profile and best-score files decoded, and a fresh output folder per
// play-through inside the build tree.

#include <cstdint>
#include <optional>
#include <string>

std::optional<std::string> ReadFileBytes(const std::string& path);
bool WriteFileBytes(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);
// Removes the folder with everything in it, then makes it again, empty.
bool MakeFreshFolder(const std::string& path);
bool MakeFolder(const std::string& path);

// The profile file: N (2), the pirates' and the captains' counts, L (the
// name's length plus 1), the name's bytes and a zero byte, integers as
// 32-bit little-endian.
struct Profile {
  int32_t pirates = 0;
  int32_t captains = 0;
  std::string name;
};
// The profile in the file's exact bytes.
std::string ProfileBytes(const Profile& profile);
// Decodes a profile file; on a malformed file, nothing and the reason.
std::optional<Profile> DecodeProfile(const std::string& bytes, std::string* problem);

// The best-score file: one 32-bit little-endian integer.
std::optional<int32_t> DecodeBestScore(const std::string& bytes);

// Every byte readable: printable ASCII as it is, others as \xNN.
std::string Printable(const std::string& bytes);
