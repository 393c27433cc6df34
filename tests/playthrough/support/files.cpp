/*
 * Reads and writes whole files as raw bytes, and encodes or decodes the game's profile and
 * best-score formats through the little-endian helpers below. A profile that DecodeProfile accepts
 * re-encodes through ProfileBytes to exactly the same bytes.
 */
#include "playthrough/support/files.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Writes the two's-complement bits low byte first, so -1 becomes four 0xFF bytes.
void PutLe32(std::string& out, int32_t value) {
  const uint32_t v = uint32_t(value);
  for (int i = 0; i < 4; ++i) out += char((v >> (8 * i)) & 0xFF);
}

// Reads the bytes at `at` to at+3 without checking the length; callers check the size first.
int32_t GetLe32(const std::string& bytes, size_t at) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= uint32_t(uint8_t(bytes[at + size_t(i)])) << (8 * i);
  return int32_t(v);
}

}  // namespace

std::optional<std::string> ReadFileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

bool WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << bytes;
  return bool(file);
}

bool FileExists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

// Errors from remove_all are ignored, so a folder that does not exist yet is fine; success is
// judged only by MakeFolder.
bool MakeFreshFolder(const std::string& path) {
  std::error_code error;
  std::filesystem::remove_all(path, error);
  return MakeFolder(path);
}

bool MakeFolder(const std::string& path) {
  std::error_code error;
  std::filesystem::create_directories(path, error);
  return std::filesystem::is_directory(path, error);
}

// Example: name "Kit", 3 pirates and 1 captain give 20 bytes: 2, 3, 1 and 4 as four-byte integers,
// then K, i, t and a zero byte.
std::string ProfileBytes(const Profile& profile) {
  std::string bytes;
  PutLe32(bytes, 2);
  PutLe32(bytes, profile.pirates);
  PutLe32(bytes, profile.captains);
  PutLe32(bytes, int32_t(profile.name.size() + 1));
  bytes += profile.name;
  bytes += '\0';
  return bytes;
}

std::optional<Profile> DecodeProfile(const std::string& bytes, std::string* problem) {
  auto fail = [&](const std::string& why) -> std::optional<Profile> {
    if (problem) *problem = why + " in " + std::to_string(bytes.size()) + " bytes: " + Printable(bytes);
    return std::nullopt;
  };
  // 17 is the 16-byte header plus at least the closing zero byte.
  if (bytes.size() < 17) return fail("too short");
  if (GetLe32(bytes, 0) != 2) return fail("N is not 2");
  Profile profile;
  profile.pirates = GetLe32(bytes, 4);
  profile.captains = GetLe32(bytes, 8);
  const int32_t length = GetLe32(bytes, 12);
  // L must account for every byte after the header, so extra or missing bytes fail here.
  if (length < 1 || size_t(length) + 16 != bytes.size()) return fail("L does not fit the file");
  if (bytes.back() != '\0') return fail("no zero byte at the end");
  profile.name = bytes.substr(16, size_t(length) - 1);
  if (profile.pirates < 0 || profile.captains < 0) return fail("negative counter");
  return profile;
}

std::optional<int32_t> DecodeBestScore(const std::string& bytes) {
  if (bytes.size() != 4) return std::nullopt;
  return GetLe32(bytes, 0);
}

std::string Printable(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    // The backslash is escaped too, so a \xNN in the output always stands for one byte.
    if (c >= 32 && c < 127 && c != '\\') {
      out += char(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out;
}
