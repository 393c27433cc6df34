// The browser's text renderer against the desktop's SDL_ttf: the same font
// file, size and text must give the same picture, pixel for pixel.

#include <SDL/SDL.h>
#include <SDL/SDL_ttf.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "render/freetype_text.h"

namespace {

const std::string kFontFile = std::string(BRINEBASH_SOURCE_DIR) + "/Resource/LiberationSans-Bold.ttf";

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(FreeTypeText, DrawsEveryTextAsTheDesktopFontLibraryDoes) {
  ASSERT_EQ(TTF_Init(), 0);
  const SDL_Color colour{220, 200, 30, 255};
  for (int points : {30, 19, 11}) {
    TTF_Font* desktop = TTF_OpenFont(kFontFile.c_str(), points);
    ASSERT_NE(desktop, nullptr) << TTF_GetError();
    const auto browser = FreeTypeFont::Open(FileBytes(kFontFile), points);
    ASSERT_NE(browser, nullptr);
    // Kerned pairs, a glyph reaching left of its pen (j), descenders, the
    // game's own lines and Latin-1 beyond ASCII.
    for (const char* text : {"Top 12% of all scores!", "Ann & Bo #7", "[Anonymous]", "AVAWAy To",
                             "jump", "W", "i", "\xC5ngstr\xF6m \xBF?", "  spaced  "}) {
      SCOPED_TRACE(std::to_string(points) + " points: " + text);
      SDL_Surface* expected = TTF_RenderText_Blended(desktop, text, colour);
      ASSERT_NE(expected, nullptr);
      const FreeTypeFont::Pixels got = browser->RenderBlended(text, colour.r, colour.g, colour.b);
      ASSERT_EQ(got.width, expected->w);
      ASSERT_EQ(got.height, expected->h);
      int wrong = 0;
      for (int y = 0; y < expected->h; ++y) {
        for (int x = 0; x < expected->w; ++x) {
          const Uint32 pixel = static_cast<const Uint32*>(expected->pixels)[y * expected->pitch / 4 + x];
          Uint8 r, g, b, a;
          SDL_GetRGBA(pixel, expected->format, &r, &g, &b, &a);
          const uint8_t* mine = &got.rgba[(size_t(y) * got.width + x) * 4];
          if (a == 0 && mine[3] == 0) continue;  // no ink: the colour is never seen
          if (mine[0] != r || mine[1] != g || mine[2] != b || mine[3] != a) ++wrong;
        }
      }
      EXPECT_EQ(wrong, 0);
      SDL_FreeSurface(expected);
    }
    TTF_CloseFont(desktop);
  }
  EXPECT_TRUE(FreeTypeFont::Open(FileBytes(kFontFile), 30)->RenderBlended("", 1, 2, 3).rgba.empty());
  EXPECT_EQ(FreeTypeFont::Open("not a font", 30), nullptr);
  TTF_Quit();
}

}  // namespace
