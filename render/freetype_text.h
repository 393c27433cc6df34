#pragma once
// Text rendered with FreeType alone, laid out and blended exactly as the
// desktop's SDL_ttf 2.0 renders TTF_RenderText_Blended: the browser's SDL
// has no font renderer of its own (it asks the page's canvas), so the
// browser build draws its text with this and FreeType compiled for it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct FreeTypeFace;

// An open font at one point size; closes itself.
class FreeTypeFont {
 public:
  // nullptr when FreeType cannot read the bytes as a scalable font.
  static std::unique_ptr<FreeTypeFont> Open(std::string bytes, int pointSize);
  ~FreeTypeFont();
  FreeTypeFont(const FreeTypeFont&) = delete;
  FreeTypeFont& operator=(const FreeTypeFont&) = delete;

  struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width x height, rows top down
  };
  // Latin-1 text in the colour, with coverage as alpha; empty for "".
  Pixels RenderBlended(const char* text, uint8_t r, uint8_t g, uint8_t b) const;

 private:
  FreeTypeFont() = default;
  std::unique_ptr<FreeTypeFace> face;
  int ascent = 0;
  int height = 0;
};
