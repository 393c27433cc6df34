/*
 * Reads the profile as far as its bytes allow, so that the counters and the name survive even when
 * the file is marked damaged. EncodeProfile always writes N as 2, followed by a zero-terminated
 * name.
 */
#include "persistence/profile_format.h"

#include "persistence/little_endian.h"

ProfileContents DecodeProfile(std::string_view bytes) {
  ProfileContents contents;
  auto damaged = [&](std::string problem) {
    contents.problem = std::move(problem);
    return contents;
  };
  if (bytes.size() < 4) return damaged("it is cut short before its number of counters");
  int32_t n = Int32At(bytes, 0);
  if (n < 0) return damaged("its number of counters is negative (" + std::to_string(n) + ")");
  // Dividing keeps this check free of overflow: 12 bytes leave room for (12 - 4) / 4 = 2 counters.
  if (size_t(n) > (bytes.size() - 4) / 4)
    return damaged("its number of counters (" + std::to_string(n) + ") runs past its end");
  // A newer layout may hold more counters; the first two are ours.
  size_t lengthAt = 4 + 4 * size_t(n);
  bool countsWhole = true;
  for (int32_t i = 0; i < n && i < 2; ++i) {
    int32_t count = Int32At(bytes, 4 + 4 * size_t(i));
    if (count < 0) countsWhole = false;
    contents.counts[i] = count < 0 ? 0 : count;
  }
  contents.countsRead = true;

  if (bytes.size() < lengthAt + 4) return damaged("it is cut short before the name's length");
  int32_t length = Int32At(bytes, lengthAt);
  // L counts the zero byte, so it is at least 1 and at most the name limit plus one.
  if (length < 1 || size_t(length) > kMaxProfileNameBytes + 1)
    return damaged("its name's length (" + std::to_string(length) + ") is out of range");
  size_t nameAt = lengthAt + 4;
  if (bytes.size() < nameAt + size_t(length)) return damaged("it is cut short in the name");
  std::string_view stored = bytes.substr(nameAt, size_t(length));
  if (stored.back() != '\0') return damaged("its name does not end in a zero byte");
  contents.name = std::string(stored.substr(0, stored.find('\0')));
  // The layout checks come after the name is taken, so a file with N of 3 still gives its name and
  // first two counters while being marked damaged.
  if (n != 2) return damaged("its number of counters is " + std::to_string(n) + ", not 2");
  if (!countsWhole) return damaged("a counter is negative");
  contents.damaged = false;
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
    // Characters outside space to tilde are skipped, not counted, so the limit applies only to the
    // characters that are kept.
    if (name.size() == kTypedNameLimit) break;
    if (c >= ' ' && c <= '~') name.push_back(c);
  }
  return name;
}
