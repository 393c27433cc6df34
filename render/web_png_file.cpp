// In the browser the pictures are decoded here, when the game first needs
// each one, by emscripten's own stb_image: the page does not have the
// browser decode every picture before the game may start. The same pictures
// as the desktop reader takes (8-bit RGB or RGBA without a transparent
// colour) come out as the same bytes; anything else answers nothing and
// goes through SDL_image.

#include "render/png_file.h"

#include <stb_image.h>

#include <cstdio>
#include <memory>

namespace {

constexpr uint8_t kColourRgb = 2;
constexpr uint8_t kColourRgba = 6;

// The IHDR's bit depth and colour type, and whether a tRNS chunk (a
// transparent colour) comes before the pixels.
struct PngKind {
  uint8_t depth = 0, colour = 0;
  bool transparentColour = false;
};

PngKind ReadKind(std::FILE* file) {
  PngKind kind;
  uint8_t head[33];
  if (std::fread(head, 1, sizeof head, file) != sizeof head) return kind;
  kind.depth = head[24];
  kind.colour = head[25];
  // The chunks after IHDR, up to the first IDAT: length, name, data, CRC.
  for (;;) {
    uint8_t chunk[8];
    if (std::fread(chunk, 1, sizeof chunk, file) != sizeof chunk) break;
    const uint32_t length = uint32_t(chunk[0]) << 24 | uint32_t(chunk[1]) << 16 |
                            uint32_t(chunk[2]) << 8 | uint32_t(chunk[3]);
    const std::string name(reinterpret_cast<const char*>(chunk + 4), 4);
    if (name == "IDAT") break;
    if (name == "tRNS") kind.transparentColour = true;
    if (std::fseek(file, long(length) + 4, SEEK_CUR) != 0) break;
  }
  return kind;
}

}  // namespace

std::optional<DecodedPicture> ReadPngFile(const std::string& path) {
  if (!ReadPngSize(path)) return std::nullopt;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) return std::nullopt;
  const PngKind kind = ReadKind(file.get());
  if (kind.depth != 8 || kind.transparentColour) return std::nullopt;
  if (kind.colour != kColourRgb && kind.colour != kColourRgba) return std::nullopt;
  const int channels = kind.colour == kColourRgba ? 4 : 3;
  std::rewind(file.get());
  int width = 0, height = 0, stored = 0;
  std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
      stbi_load_from_file(file.get(), &width, &height, &stored, channels), &stbi_image_free);
  if (!pixels || width <= 0 || height <= 0) return std::nullopt;
  DecodedPicture picture;
  picture.width = uint32_t(width);
  picture.height = uint32_t(height);
  picture.hasAlpha = channels == 4;
  picture.pixels.assign(pixels.get(), pixels.get() + size_t(width) * size_t(height) * size_t(channels));
  picture.spans = MeasurePictureSpans(picture.pixels.data(), picture.width, picture.height,
                                      picture.hasAlpha);
  return picture;
}
