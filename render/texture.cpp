#include "render/texture.h"

#include <GL/gl.h>
#include <SDL/SDL.h>
#include <SDL/SDL_image.h>

#include <cstring>
#include <string>

#include "render/backend.h"
#include "shell/check.h"

namespace {
int liveGlTextures = 0;

uint32_t SurfaceFormat(const SDL_Surface* surface) {
  return surface->format->BytesPerPixel == 3 ? kPixelsRGB : kPixelsRGBA;
}

// Pictures that are neither 24- nor 32-bit (paletted PNGs, say) are
// converted to RGBA so that they upload like any other.
void UploadSurface(Texture* texture, SDL_Surface* surface) {
  uint8_t bpp = surface->format->BytesPerPixel;
  if (bpp == 3 || bpp == 4) {
    SDL_LockSurface(surface);
    if (surface->pitch == int(surface->w) * bpp) {
      UploadPixels(texture, surface->w, surface->h, surface->pixels, SurfaceFormat(surface));
    } else {
      // Rows with padding: pack them first.
      std::string packed(size_t(surface->w) * bpp * surface->h, '\0');
      for (int row = 0; row < surface->h; ++row)
        std::memcpy(&packed[size_t(row) * surface->w * bpp],
                    static_cast<const char*>(surface->pixels) + row * surface->pitch,
                    size_t(surface->w) * bpp);
      UploadPixels(texture, surface->w, surface->h, packed.data(), SurfaceFormat(surface));
    }
    SDL_UnlockSurface(surface);
    return;
  }
  SDL_Surface* rgba = SDL_CreateRGBSurface(SDL_SWSURFACE, surface->w, surface->h, 32,
                                           0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000);
  BB_CHECK(rgba != NULL);
  SDL_SetAlpha(surface, 0, 255);
  SDL_BlitSurface(surface, nullptr, rgba, nullptr);
  UploadSurface(texture, rgba);
  SDL_FreeSurface(rgba);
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
  if (CurrentRenderBackend() == RenderBackend::OpenGL) glBindTexture(GL_TEXTURE_2D, 0);
}

Texture* LoadTexture(const char* path) {
  Texture* texture = new Texture();
  SDL_Surface* surface = IMG_Load(path);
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
