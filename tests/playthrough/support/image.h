#pragma once
// Pictures as plain RGBA pixels: screenshots of the game, the game's own
// picture files and texts rendered the way the game renders them.

#include <cstdint>
#include <string>
#include <vector>

struct Rgba8 {
  uint8_t r = 0, g = 0, b = 0, a = 0;
};

struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // rows top first, 4 bytes a pixel

  bool Empty() const { return width == 0 || height == 0; }
  Rgba8 At(int x, int y) const {
    const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
    return Rgba8{p[0], p[1], p[2], p[3]};
  }
  void Set(int x, int y, Rgba8 c) {
    uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
  }
};

Image BlankImage(int width, int height);

// A PNG (or any picture SDL_image reads); empty when it cannot be read.
Image LoadPicture(const std::string& path);
// The same from the file's bytes in memory.
Image DecodePicture(const std::string& bytes);

// `text` rendered with SDL_ttf's blended renderer in the given font, point
// size and colour, exactly as the game renders its texts; empty for an empty
// text or a font that does not open.
Image RenderText(const std::string& fontPath, int pointSize, const std::string& text, Rgba8 colour);

// A pixel whose colour differs by more than this in some channel counts
// as different when two screens are compared.
constexpr int kDifferentChannel = 12;

// The share of the pixels in the rows from `top` to `bottom` (all rows when
// `bottom` is 0) that differ between two pictures of the same size; 1 when
// the sizes differ or the pictures are empty.
double ShareDifferent(const Image& a, const Image& b, int top = 0, int bottom = 0);

// Writes a BMP file (ImageMagick's `convert` turns it into a PNG).
bool SaveBmp(const Image& image, const std::string& path);
