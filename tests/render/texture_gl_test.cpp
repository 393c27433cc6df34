#include <GL/gl.h>
#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "render/sprite.h"
#include "render/text.h"
#include "render/texture.h"
#include "support/gl_window.h"

namespace {

GLint InternalFormat(const Texture* t) {
  GLint format = 0;
  glBindTexture(GL_TEXTURE_2D, t->glName);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
  glBindTexture(GL_TEXTURE_2D, 0);
  return format;
}

// A picture whose quadrants differ, so orientation shows: red top-left,
// green top-right, blue bottom-right, white bottom-left.
std::vector<uint8_t> QuadrantPixels(int w, int h) {
  std::vector<uint8_t> px(size_t(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &px[(size_t(y) * w + x) * 4];
      bool right = x >= w / 2, bottom = y >= h / 2;
      p[0] = (!bottom && !right) || (bottom && !right) ? 255 : 0;
      p[1] = (!bottom && right) || (bottom && !right) ? 255 : 0;
      p[2] = (bottom && right) || (bottom && !right) ? 255 : 0;
      p[3] = 255;
    }
  return px;
}

TEST(TextureGlTest, SurfacesUploadAtTheirOwnSizeAndFormat) {
  ASSERT_NO_FATAL_FAILURE(EnsureGlWindow());
  SDL_Surface* rgb = SDL_CreateRGBSurface(SDL_SWSURFACE, 37, 21, 24, 0xFF, 0xFF00, 0xFF0000, 0);
  SDL_Surface* rgba =
      SDL_CreateRGBSurface(SDL_SWSURFACE, 37, 21, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000);
  Texture* a = TextureFromSurface(rgb);
  Texture* b = TextureFromSurface(rgba);
  EXPECT_EQ(a->width, 37u);
  EXPECT_EQ(a->height, 21u);
  EXPECT_NE(a->glName, 0u);
  EXPECT_EQ(InternalFormat(a), GL_RGB);
  EXPECT_EQ(InternalFormat(b), GL_RGBA);
  EXPECT_EQ(a->scale, 1.0f);
  EXPECT_EQ(a->red, 1.0f);
  SDL_FreeSurface(rgb);
  SDL_FreeSurface(rgba);
  DestroyTexture(a);
  DestroyTexture(b);
}

TEST(TextureGlTest, UploadingAgainReplacesTheGlTexture) {
  ASSERT_NO_FATAL_FAILURE(EnsureGlWindow());
  int live = LiveGlTextureCount();
  Texture* t = new Texture();
  std::vector<uint8_t> px = QuadrantPixels(8, 8);
  UploadPixels(t, 8, 8, px.data(), kPixelsRGBA);
  GLuint first = t->glName;
  UploadPixels(t, 4, 4, px.data(), kPixelsRGBA);
  EXPECT_EQ(LiveGlTextureCount(), live + 1);
  EXPECT_FALSE(glIsTexture(first) && first != t->glName);
  EXPECT_EQ(t->width, 4u);
  DestroyTexture(t);
  EXPECT_EQ(LiveGlTextureCount(), live);
}

TEST(SpriteGlTest, QuarterTurnAboutTheCentreShowsOnScreen) {
  ASSERT_NO_FATAL_FAILURE(EnsureGlWindow());
  Texture* t = new Texture();
  std::vector<uint8_t> px = QuadrantPixels(100, 100);
  UploadPixels(t, 100, 100, px.data(), kPixelsRGBA);

  ClearGlFrame();
  DrawSprite(t, 300, 300, 0, 0, 0);  // natural size, top-left at (300, 300)
  Rgba topLeft = ReadPixel(310, 310), bottomRight = ReadPixel(390, 390);
  EXPECT_EQ(topLeft.r, 255);
  EXPECT_EQ(topLeft.b, 0);
  EXPECT_EQ(bottomRight.b, 255);
  EXPECT_EQ(bottomRight.r, 0);
  EXPECT_EQ(ReadPixel(295, 295).r, 0);  // nothing outside the quad

  // Counter-clockwise by 90 about the centre: the red corner moves to the
  // bottom-left and the green one to the top-left.
  ClearGlFrame();
  DrawSprite(t, 350, 350, 50, 50, 90);
  Rgba bl = ReadPixel(310, 390), tl = ReadPixel(310, 310);
  EXPECT_EQ(bl.r, 255);
  EXPECT_EQ(bl.g, 0);
  EXPECT_EQ(tl.g, 255);
  EXPECT_EQ(tl.r, 0);

  // A half-transparent draw colour fades the picture.
  ClearGlFrame();
  SetDrawColor(1, 1, 1, 0.5f);
  DrawStretched(t, 0, 1024, 0, 768, 0, 0, 0);
  SetDrawColor(1, 1, 1, 1);
  EXPECT_NEAR(ReadPixel(100, 100).r, 128, 2);
  DestroyTexture(t);
}

// A small picture mostly clear, as the figures are, is trimmed to the box
// where it shows: however it is placed, turned, mirrored, scaled or cut to
// a band, in a view shifted by a fraction of a pixel, the frame must come out
// as the whole picture drawn plainly would make it; and the trim must not
// stay in force for what comes next.
TEST(SpriteGlTest, TrimmedPicturesDrawEveryPixelTheyShow) {
  ASSERT_NO_FATAL_FAILURE(EnsureGlWindow());
  Texture* backdrop = new Texture();
  std::vector<uint8_t> quadrants = QuadrantPixels(64, 64);
  UploadPixels(backdrop, 64, 64, quadrants.data(), kPixelsRGBA);
  // A 40 by 40 picture with a see-through blob off its centre.
  Texture* blob = new Texture();
  std::vector<uint8_t> px(40 * 40 * 4, 0);
  for (int y = 9; y < 17; ++y)
    for (int x = 22; x < 35; ++x) {
      uint8_t* p = &px[(size_t(y) * 40 + x) * 4];
      p[0] = uint8_t(20 * x);
      p[1] = uint8_t(30 * y);
      p[2] = 200;
      p[3] = uint8_t(x == 22 || y == 16 ? 90 : 255);
    }
  UploadPixels(blob, 40, 40, px.data(), kPixelsRGBA);

  struct Case {
    const char* what;
    void (*draw)(Texture* blob);
  } cases[] = {
      {"as it is", [](Texture* b) { DrawSprite(b, 300.0f, 200.0f, 0.0f, 0.0f, 0.0f); }},
      {"turned about its middle", [](Texture* b) { DrawSprite(b, 300.4f, 200.7f, 20, 20, 33.0f); }},
      {"turned past a half", [](Texture* b) { DrawSprite(b, 300.0f, 200.0f, 5, 30, 211.0f); }},
      {"scaled",
       [](Texture* b) {
         b->scale = 2.7f;
         DrawSprite(b, 250.5f, 180.25f, 20, 20, -12.0f);
       }},
      {"mirrored across",
       [](Texture* b) {
         b->flipX = true;
         DrawSprite(b, -330.0f, 200.0f, 20, 20, 15.0f);
       }},
      {"mirrored upside down",
       [](Texture* b) {
         b->flipY = true;
         DrawSprite(b, 300.0f, -220.0f, 0, 0, 0.0f);
       }},
      {"stretched and reversed",
       [](Texture* b) { DrawStretched(b, 420.0f, 300.0f, 150.0f, 260.0f, 0, 0, 7.0f); }},
  };
  auto frame = [&](bool plain, void (*draw)(Texture*)) {
    SetPlainDrawing(plain);
    ClearGlFrame();
    SetViewProjection(-0.37f, 0.61f);
    DrawStretched(backdrop, 0, 1024, 0, 768, 0, 0, 0);
    if (draw) draw(blob);
    std::vector<uint8_t> pixels = ReadFrame();
    SetPlainDrawing(false);
    SetViewProjection(0.0f, 0.0f);
    return pixels;
  };
  // The largest difference of a channel, over the columns from x0 to x1.
  auto worst = [](const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int x0, int x1) {
    int most = 0;
    for (size_t i = 0; i < a.size(); ++i) {
      int x = int(i / 4 % 1024);
      if (x >= x0 && x <= x1) most = std::max(most, std::abs(int(a[i]) - int(b[i])));
    }
    return most;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_LE(worst(frame(false, c.draw), frame(true, c.draw), 0, 1023), 1);
  }

  // Cut to a band, the picture shows inside the band as whole and nowhere
  // outside it.
  auto turned = [](Texture* b) { DrawSprite(b, 300.0f, 200.0f, 0, 0, 10.0f); };
  std::vector<uint8_t> whole = frame(true, turned), none = frame(true, nullptr);
  std::vector<uint8_t> banded = frame(false, [](Texture* b) {
    SetDrawClip(310.0f, 330.0f);
    DrawSprite(b, 300.0f, 200.0f, 0, 0, 10.0f);
    ClearDrawClip();
  });
  EXPECT_GT(worst(whole, none, 312, 328), 100);  // the band crosses the blob
  EXPECT_LE(worst(banded, whole, 312, 328), 1);
  EXPECT_EQ(worst(banded, none, 0, 308), 0);
  EXPECT_EQ(worst(banded, none, 333, 1023), 0);

  // A clear after a trimmed draw reaches the whole frame.
  DrawStretched(backdrop, 0, 1024, 0, 768, 0, 0, 0);
  DrawSprite(blob, 300.0f, 200.0f, 0, 0, 0);
  ClearGlFrame();
  EXPECT_EQ(ReadPixel(900, 700).g, 0);
  EXPECT_EQ(ReadPixel(10, 10).r, 0);
  DestroyTexture(backdrop);
  DestroyTexture(blob);
}

}  // namespace

namespace {

// Fills a surface of the given layout with one colour through SDL's own
// colour mapping, uploads it, draws it over the view and reads it back.
Rgba DrawnColourOf(SDL_Surface* surface, uint8_t r, uint8_t g, uint8_t b) {
  SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, r, g, b, 255));
  Texture* t = TextureFromSurface(surface);
  ClearGlFrame();
  DrawStretched(t, 0, 1024, 0, 768, 0, 0, 0);
  Rgba seen = ReadPixel(500, 400);
  DestroyTexture(t);
  SDL_FreeSurface(surface);
  return seen;
}

TEST(TextureGlTest, EverySurfaceLayoutKeepsItsColours) {
  ASSERT_NO_FATAL_FAILURE(EnsureGlWindow());
  struct Layout {
    const char* name;
    SDL_Surface* (*make)();
  } layouts[] = {
      {"RGBA bytes", [] { return SDL_CreateRGBSurface(0, 8, 8, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000); }},
      {"ARGB words (text)",
       [] { return SDL_CreateRGBSurface(0, 8, 8, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000); }},
      {"BGR bytes", [] { return SDL_CreateRGBSurface(0, 8, 8, 24, 0xFF0000, 0xFF00, 0xFF, 0); }},
      {"odd width RGB", [] { return SDL_CreateRGBSurface(0, 7, 5, 24, 0xFF, 0xFF00, 0xFF0000, 0); }},
      {"16-bit", [] { return SDL_CreateRGBSurface(0, 8, 8, 16, 0xF800, 0x07E0, 0x001F, 0); }},
      {"paletted",
       [] {
         SDL_Surface* s = SDL_CreateRGBSurface(0, 8, 8, 8, 0, 0, 0, 0);
         SDL_Color palette[2] = {{0, 0, 0, 0}, {200, 40, 96, 0}};
         SDL_SetColors(s, palette, 0, 2);
         return s;
       }},
  };
  for (const Layout& layout : layouts) {
    Rgba seen = DrawnColourOf(layout.make(), 200, 40, 96);
    EXPECT_NEAR(seen.r, 200, 8) << layout.name;
    EXPECT_NEAR(seen.g, 40, 8) << layout.name;
    EXPECT_NEAR(seen.b, 96, 8) << layout.name;
  }
}

TEST(TextureGlTest, ColouredTextKeepsItsColour) {
  ASSERT_NO_FATAL_FAILURE(EnsureGlWindow());
  Font* font = OpenFont("Resource/LiberationSans-Bold.ttf", 60);
  ASSERT_NE(font, nullptr);
  Texture* text = RenderTextTexture(font, "MMMM", TextColor{230, 30, 20, 255});
  ASSERT_NE(text, nullptr);
  ClearGlFrame();
  DrawSprite(text, 100, 100, 0, 0, 0);
  // The strongest pixel of the glyphs is red, not blue.
  int reddest = 0;
  for (int x = 100; x < 100 + int(text->width); x += 2)
    for (int y = 100; y < 100 + int(text->height); y += 2) {
      Rgba p = ReadPixel(x, y);
      if (p.r > reddest && p.b < 60) reddest = p.r;
      EXPECT_LE(p.b, p.r + 1) << x << "," << y;
    }
  EXPECT_GT(reddest, 200);
  DestroyTexture(text);
}

}  // namespace
