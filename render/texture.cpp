#include "render/texture.h"

#include <GL/gl.h>
#include <SDL/SDL.h>
#include <SDL/SDL_image.h>

#include <cstring>
#include <string>

#include "render/backend.h"
#include "shell/asset_folder.h"
#include "shell/check.h"

namespace {
int liveGlTextures = 0;
bool pictureFilesRead = true;

// Whether the surface's bytes already lie in memory as GL reads them:
// red, green, blue (and alpha), one byte each, rows packed.
bool InGlByteOrder(const SDL_Surface* surface) {
  const SDL_PixelFormat* f = surface->format;
  int bpp = f->BytesPerPixel;
  if (bpp != 3 && bpp != 4) return false;
  if (surface->pitch != surface->w * bpp) return false;
  auto byteMask = [bpp](int i) -> Uint32 {
#if SDL_BYTEORDER == SDL_LIL_ENDIAN
    (void)bpp;
    return Uint32(0xFF) << (8 * i);
#else
    return Uint32(0xFF) << (8 * (bpp - 1 - i));
#endif
  };
  if (f->Rmask != byteMask(0) || f->Gmask != byteMask(1) || f->Bmask != byteMask(2)) return false;
  return bpp == 3 || f->Amask == byteMask(3);
}

Uint32 ReadPixel(const SDL_Surface* surface, int x, int y) {
  int bpp = surface->format->BytesPerPixel;
  const Uint8* p = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * bpp;
  switch (bpp) {
    case 1:
      return *p;
    case 2:
      return *reinterpret_cast<const Uint16*>(p);
    case 3:
#if SDL_BYTEORDER == SDL_LIL_ENDIAN
      return Uint32(p[0]) | Uint32(p[1]) << 8 | Uint32(p[2]) << 16;
#else
      return Uint32(p[0]) << 16 | Uint32(p[1]) << 8 | Uint32(p[2]);
#endif
    default:
      return *reinterpret_cast<const Uint32*>(p);
  }
}

// Uploads any surface: pictures already in GL's byte order go as they lie;
// others (text from SDL_ttf in its own channel order, paletted, grey or
// 16-bit pictures) are repacked channel by channel first, so colours and
// transparency survive. 24-bit pictures stay RGB, everything else is RGBA.
void UploadSurface(Texture* texture, SDL_Surface* surface) {
  SDL_LockSurface(surface);
  if (InGlByteOrder(surface)) {
    uint32_t format = surface->format->BytesPerPixel == 3 ? kPixelsRGB : kPixelsRGBA;
    UploadPixels(texture, surface->w, surface->h, surface->pixels, format);
    SDL_UnlockSurface(surface);
    return;
  }
  const SDL_PixelFormat* f = surface->format;
  bool rgb = f->BytesPerPixel == 3 && f->Amask == 0;
  bool keyed = (surface->flags & SDL_SRCCOLORKEY) != 0;
  size_t channels = rgb ? 3 : 4;
  std::string packed(size_t(surface->w) * surface->h * channels, '\0');
  size_t at = 0;
  for (int y = 0; y < surface->h; ++y) {
    for (int x = 0; x < surface->w; ++x) {
      Uint32 pixel = ReadPixel(surface, x, y);
      Uint8 r, g, b, a;
      SDL_GetRGBA(pixel, surface->format, &r, &g, &b, &a);
      if (keyed && pixel == f->colorkey) a = 0;
      packed[at++] = char(r);
      packed[at++] = char(g);
      packed[at++] = char(b);
      if (!rgb) packed[at++] = char(a);
    }
  }
  SDL_UnlockSurface(surface);
  UploadPixels(texture, surface->w, surface->h, packed.data(), rgb ? kPixelsRGB : kPixelsRGBA);
}
}  // namespace

void UploadPixels(Texture* texture, uint32_t width, uint32_t height, const void* pixels,
                  uint32_t format) {
  if (CurrentRenderBackend() == RenderBackend::OpenGL) {
    if (texture->glName != 0) {
      GLuint old = texture->glName;
      glDeleteTextures(1, &old);
      texture->glName = 0;
      --liveGlTextures;
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    texture->glName = name;
    ++liveGlTextures;
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    // Rows are tightly packed whatever their width.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(format), GLsizei(width), GLsizei(height), 0, format,
                 GL_UNSIGNED_BYTE, pixels);
  }
  texture->width = width;
  texture->height = height;
  texture->spans = width >= kSpannedPictureWidth
                       ? MeasureColumnSpans(static_cast<const uint8_t*>(pixels), width, height,
                                            format == kPixelsRGBA)
                       : ColumnSpans{};
  if (CurrentRenderBackend() == RenderBackend::OpenGL) glBindTexture(GL_TEXTURE_2D, 0);
}

void SetPictureFilesRead(bool read) { pictureFilesRead = read; }

Texture* LoadTexture(const char* path) {
  Texture* texture = new Texture();
  if (!pictureFilesRead) return texture;
  SDL_Surface* surface = IMG_Load(AssetPath(path).c_str());
  if (surface == nullptr) FatalCheckFailed("texture != NULL", "InvTexture", 10);
  UploadSurface(texture, surface);
  SDL_FreeSurface(surface);
  texture->scale = 1.0f;
  texture->flipX = false;
  texture->flipY = false;
  return texture;
}

Texture* TextureFromSurface(SDL_Surface* surface) {
  Texture* texture = new Texture();
  UploadSurface(texture, surface);
  return texture;
}

void DestroyTexture(Texture* texture) {
  if (!texture) return;
  if (texture->glName != 0) {
    if (CurrentRenderBackend() == RenderBackend::OpenGL) {
      GLuint name = texture->glName;
      glDeleteTextures(1, &name);
    }
    texture->glName = 0;
    --liveGlTextures;
  }
  delete texture;
}

DigitSet* LoadDigitSet(const char* pattern, int32_t pitch) {
  DigitSet* set = new DigitSet();
  std::string path = pattern;
  size_t star = path.find('*');
  for (int d = 0; d < 10; ++d) {
    std::string file = path;
    if (star != std::string::npos) file[star] = char('0' + d);
    set->digits[d] = LoadTexture(file.c_str());
  }
  set->pitch = pitch;
  return set;
}

int LiveGlTextureCount() { return liveGlTextures; }
