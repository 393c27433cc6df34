#pragma once
// Reads a PNG file into packed bytes, safely from any thread. Only the
// common case is taken: 8-bit RGB or RGBA without a transparent colour,
// bytes exactly as stored (no gamma applied, as the main loader does).
// Anything else answers nothing, and the caller loads the file its usual way.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "render/picture_spans.h"

struct DecodedPicture {
  uint32_t width = 0;
  uint32_t height = 0;
  bool hasAlpha = false;
  std::vector<uint8_t> pixels;  // rows top first, tightly packed
  PictureSpans spans;            // measured as a texture upload would
};

std::optional<DecodedPicture> ReadPngFile(const std::string& path);

struct PictureSize {
  uint32_t width = 0;
  uint32_t height = 0;
};

// The size in a PNG file's header, without reading the rest; nothing when
// the file does not start as a PNG does.
std::optional<PictureSize> ReadPngSize(const std::string& path);
