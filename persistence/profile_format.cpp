#include "persistence/profile_format.h"

#include "persistence/little_endian.h"

ProfileContents DecodeProfile(std::string_view bytes) {
  ProfileContents contents;
  if (bytes.size() < 4) return contents;
  int32_t n = Int32At(bytes, 0);
  if (n < 0 || size_t(n) > (bytes.size() - 4) / 4) return contents;
  // A newer layout may hold more counters; the first two are ours.
  size_t lengthAt = 4 + 4 * size_t(n);
  bool countsWhole = true;
  for (int32_t i = 0; i < n && i < 2; ++i) {
    int32_t count = Int32At(bytes, 4 + 4 * size_t(i));
    if (count < 0) countsWhole = false;
    contents.counts[i] = count < 0 ? 0 : count;
  }
  contents.countsRead = true;

  if (bytes.size() < lengthAt + 4) return contents;
  int32_t length = Int32At(bytes, lengthAt);
  if (length < 1 || size_t(length) > kMaxProfileNameBytes + 1) return contents;
  size_t nameAt = lengthAt + 4;
  if (bytes.size() < nameAt + size_t(length)) return contents;
  std::string_view stored = bytes.substr(nameAt, size_t(length));
  if (stored.back() != '\0') return contents;
  contents.name = std::string(stored.substr(0, stored.find('\0')));
  contents.damaged = n != 2 || !countsWhole;
  return contents;
}

std::string EncodeProfile(const int32_t counts[2], std::string_view name) {
  name = name.substr(0, name.find('\0'));
  if (name.size() > kMaxProfileNameBytes) name = name.substr(0, kMaxProfileNameBytes);
  std::string bytes;
  AppendInt32(bytes, 2);
  AppendInt32(bytes, counts[0]);
  AppendInt32(bytes, counts[1]);
  AppendInt32(bytes, int32_t(name.size() + 1));
  bytes.append(name);
  bytes.push_back('\0');
  return bytes;
}

std::string ShowableName(std::string_view stored) {
  std::string name;
  for (char c : stored) {
    if (name.size() == kTypedNameLimit) break;
    if (c >= ' ' && c <= '~') name.push_back(c);
  }
  return name;
}
