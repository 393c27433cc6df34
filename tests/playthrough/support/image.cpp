/*
 * Turns SDL surfaces, from picture files, bytes in memory or SDL_ttf text, into Image's plain RGBA
 * rows, and compares or saves such images. Each loader goes through FromSurface, which blits onto
 * a 32-bit surface and copies it row by row, so images made in different ways share one layout.
 */
#include "playthrough/support/image.h"

#include <SDL/SDL.h>
#include <SDL/SDL_image.h>
#include <SDL/SDL_ttf.h>

#include <cstdlib>
#include <map>
#include <utility>

namespace {

// Any surface as RGBA bytes.
Image FromSurface(SDL_Surface* surface) {
  // These masks put red in the lowest byte, so on a little-endian machine each pixel's bytes lie
  // R, G, B, A, the order Image keeps.
  SDL_Surface* rgba = SDL_CreateRGBSurface(SDL_SWSURFACE, surface->w, surface->h, 32,
                                           0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000);
  if (!rgba) return Image{};
  // Copy the pixels as they are, alpha included, not blended.
  SDL_SetAlpha(surface, 0, 255);
  SDL_BlitSurface(surface, nullptr, rgba, nullptr);
  Image image = BlankImage(rgba->w, rgba->h);
  SDL_LockSurface(rgba);
  for (int y = 0; y < rgba->h; ++y) {
    // Rows are addressed by pitch, which may exceed the width times 4, so each row is copied on
    // its own.
    const uint8_t* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
    std::copy(row, row + size_t(rgba->w) * 4, &image.rgba[size_t(y) * size_t(rgba->w) * 4]);
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return image;
}

TTF_Font* Font(const std::string& path, int size) {
  // Kept open for the whole process, like the game's own font.
  static auto* fonts = new std::map<std::pair<std::string, int>, TTF_Font*>;
  if (!TTF_WasInit() && TTF_Init() < 0) return nullptr;
  // operator[] inserts a null entry for a new key; a font that fails to open stays null and is
  // tried again on the next call.
  auto& font = (*fonts)[{path, size}];
  if (!font) font = TTF_OpenFont(path.c_str(), size);
  return font;
}

}  // namespace

Image BlankImage(int width, int height) {
  Image image;
  image.width = width;
  image.height = height;
  image.rgba.assign(size_t(width) * size_t(height) * 4, 0);
  return image;
}

Image LoadPicture(const std::string& path) {
  SDL_Surface* surface = IMG_Load(path.c_str());
  if (!surface) return Image{};
  Image image = FromSurface(surface);
  SDL_FreeSurface(surface);
  return image;
}

Image DecodePicture(const std::string& bytes) {
  // The final argument 1 hands the RWops to SDL_image to free.
  SDL_Surface* surface = IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1);
  if (!surface) return Image{};
  Image image = FromSurface(surface);
  SDL_FreeSurface(surface);
  return image;
}

Image RenderText(const std::string& fontPath, int pointSize, const std::string& text, Rgba8 colour) {
  TTF_Font* font = Font(fontPath, pointSize);
  if (!font || text.empty()) return Image{};
  SDL_Color c{colour.r, colour.g, colour.b, colour.a};
  SDL_Surface* surface = TTF_RenderText_Blended(font, text.c_str(), c);
  if (!surface) return Image{};
  Image image = FromSurface(surface);
  SDL_FreeSurface(surface);
  return image;
}

double ShareDifferent(const Image& a, const Image& b, int top, int bottom) {
  if (a.width != b.width || a.height != b.height || a.Empty()) return 1.0;
  if (bottom == 0) bottom = a.height;
  const size_t begin = size_t(top) * size_t(a.width) * 4, end = size_t(bottom) * size_t(a.width) * 4;
  size_t different = 0;
  for (size_t i = begin; i < end; i += 4) {
    for (size_t c = 0; c < 3; ++c) {
      // A pixel counts once if any of red, green or blue differs by more than kDifferentChannel;
      // alpha is ignored.
      if (std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])) > kDifferentChannel) {
        ++different;
        break;
      }
    }
  }
  // Example: two 100-wide pictures compared over rows 10 to 20 cover 1000 pixels, and 25 different
  // ones give 0.025.
  return double(different) / double((end - begin) / 4);
}

bool SaveBmp(const Image& image, const std::string& path) {
  if (image.Empty()) return false;
  // A 24-bit surface with no alpha mask; the loop writes r, g and b into each pixel's three bytes,
  // so alpha is dropped.
  SDL_Surface* surface = SDL_CreateRGBSurface(SDL_SWSURFACE, image.width, image.height, 24,
                                              0x000000FF, 0x0000FF00, 0x00FF0000, 0);
  if (!surface) return false;
  SDL_LockSurface(surface);
  for (int y = 0; y < image.height; ++y) {
    uint8_t* row = static_cast<uint8_t*>(surface->pixels) + y * surface->pitch;
    for (int x = 0; x < image.width; ++x) {
      Rgba8 p = image.At(x, y);
      row[x * 3 + 0] = p.r;
      row[x * 3 + 1] = p.g;
      row[x * 3 + 2] = p.b;
    }
  }
  SDL_UnlockSurface(surface);
  bool saved = SDL_SaveBMP(surface, path.c_str()) == 0;
  SDL_FreeSurface(surface);
  return saved;
}
