/*
 * Reads only the first 24 bytes of the file. It gives the width and height from the IHDR chunk
 * when those bytes start as a PNG with a 13-byte IHDR; a short file, any other start or a zero
 * side gives nothing.
 */
#include <algorithm>
#include <cstdio>

#include "render/png_file.h"

std::optional<PictureSize> ReadPngSize(const std::string& path) {
  // The signature, then the IHDR chunk: its length (13), its name, width
  // and height, both big-endian.
  static const uint8_t kStart[16] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                     0,    0,   0,   13,  'I',  'H',  'D',  'R'};
  uint8_t head[24];
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return std::nullopt;
  const size_t got = std::fread(head, 1, sizeof head, file);
  std::fclose(file);
  if (got != sizeof head || !std::equal(kStart, kStart + 16, head)) return std::nullopt;
  // Four big-endian bytes: 00 00 01 00 at byte 16 gives a width of 256.
  auto word = [&head](int at) {
    return uint32_t(head[at]) << 24 | uint32_t(head[at + 1]) << 16 | uint32_t(head[at + 2]) << 8 |
           uint32_t(head[at + 3]);
  };
  PictureSize size{word(16), word(20)};
  if (size.width == 0 || size.height == 0) return std::nullopt;
  return size;
}
