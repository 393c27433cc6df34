/*
 * Turns picture files and SDL surfaces into Textures and keeps count of live GL objects. A file is
 * read at once (the prefetch worker's copy, else the PNG reader, else SDL_image), or, while reads
 * are deferred, only its header size is taken and the file is queued. Queued files are read at
 * their first bind or by ReadDeferredPictures within a pixel budget; pictures read in idle time
 * then wait in a second queue for priming. Any other upload, and every destroy, removes the
 * texture from both queues, so neither queue holds a replaced or freed texture.
 */
#include "render/texture.h"

#include <GL/gl.h>
#include <SDL/SDL.h>
#include <SDL/SDL_image.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <optional>
#include <string>

#include "render/backend.h"
#include "render/colour_key.h"
#include "render/picture_prefetch.h"
#include "render/surface_pixels.h"
#include "render/png_file.h"
#include "render/texture_wrap.h"
#include "shell/asset_folder.h"
#include "shell/check.h"

namespace {
// Rises with each glGenTextures and falls with each delete. DestroyTexture lowers it whatever the
// backend.
int liveGlTextures = 0;
// When false, LoadTexture returns a 0 by 0 texture without touching the file.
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
    // On little-endian, byte i in memory holds bits 8*i and up; for 4-byte pixels, red in byte 0
    // needs Rmask 0x000000FF.
    return Uint32(0xFF) << (8 * i);
#else
    return Uint32(0xFF) << (8 * (bpp - 1 - i));
#endif
  };
  if (f->Rmask != byteMask(0) || f->Gmask != byteMask(1) || f->Bmask != byteMask(2)) return false;
  // A 24-bit surface has no alpha to check; a 32-bit one needs its alpha in the fourth byte.
  return bpp == 3 || f->Amask == byteMask(3);
}

Uint32 ReadPixel(const SDL_Surface* surface, int x, int y) {
  int bpp = surface->format->BytesPerPixel;
  // The row step uses pitch, so padded rows are read right.
  const Uint8* p = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * bpp;
  switch (bpp) {
    case 1:
      return *p;
    case 2:
      return *reinterpret_cast<const Uint16*>(p);
    case 3:
#if SDL_BYTEORDER == SDL_LIL_ENDIAN
      // The three bytes are put together in native order, as SDL's masks describe them.
      return Uint32(p[0]) | Uint32(p[1]) << 8 | Uint32(p[2]) << 16;
#else
      return Uint32(p[0]) << 16 | Uint32(p[1]) << 8 | Uint32(p[2]);
#endif
    default:
      return *reinterpret_cast<const Uint32*>(p);
  }
}

// Makes (or remakes) the texture's GL object from packed pixels.
void UploadToGl(Texture* texture, uint32_t width, uint32_t height, const void* pixels,
                uint32_t format) {
  // A remake deletes the old name first, so each texture counts once.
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
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, TextureEdgeWrap());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, TextureEdgeWrap());
  // Rows are tightly packed whatever their width.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GLint(format), GLsizei(width), GLsizei(height), 0, format,
               GL_UNSIGNED_BYTE, pixels);
  glBindTexture(GL_TEXTURE_2D, 0);
}

// Uploads any surface: pictures already in GL's byte order go as they lie;
// others (text from SDL_ttf in its own channel order, paletted, grey or
// 16-bit pictures) are repacked channel by channel first, so colours and
// transparency survive. 24-bit pictures stay RGB, everything else is RGBA.
void UploadSurface(Texture* texture, SDL_Surface* surface) {
  // Locked before either path reads the pixels, and each path unlocks with the same flag.
  const bool locked = LockSurfacePixels(surface);
  if (InGlByteOrder(surface)) {
    uint32_t format = surface->format->BytesPerPixel == 3 ? kPixelsRGB : kPixelsRGBA;
    UploadPixels(texture, surface->w, surface->h, surface->pixels, format);
    UnlockSurfacePixels(surface, locked);
    return;
  }
  const SDL_PixelFormat* f = surface->format;
  // Only 3-byte surfaces without an alpha mask stay RGB; paletted, grey and 16-bit surfaces become
  // RGBA.
  bool rgb = f->BytesPerPixel == 3 && f->Amask == 0;
  const std::optional<Uint32> key = SurfaceColourKey(surface);
  size_t channels = rgb ? 3 : 4;
  std::string packed(size_t(surface->w) * surface->h * channels, '\0');
  size_t at = 0;
  for (int y = 0; y < surface->h; ++y) {
    for (int x = 0; x < surface->w; ++x) {
      Uint32 pixel = ReadPixel(surface, x, y);
      Uint8 r, g, b, a;
      SDL_GetRGBA(pixel, surface->format, &r, &g, &b, &a);
      // A pixel that equals the colour key becomes fully transparent.
      if (key && pixel == *key) a = 0;
      packed[at++] = char(r);
      packed[at++] = char(g);
      packed[at++] = char(b);
      if (!rgb) packed[at++] = char(a);
    }
  }
  UnlockSurfacePixels(surface, locked);
  // UploadPixels also measures the spans and drops the texture from the deferred queues.
  UploadPixels(texture, surface->w, surface->h, packed.data(), rgb ? kPixelsRGB : kPixelsRGBA);
}

// Reads the picture file into the texture and uploads it: the worker's
// copy when it has one, else read here; files the PNG reader does not take
// go through SDL_image. A missing or unreadable picture stops the program.
void ReadPictureNow(Texture* texture, const std::string& file) {
  // Each reader answers nothing for files outside its case, so the next one takes over.
  std::optional<DecodedPicture> picture = TakePrefetchedPicture(file);
  if (!picture) picture = ReadPngFile(file);
  if (picture) {
    texture->width = picture->width;
    texture->height = picture->height;
    texture->spans = picture->spans;
    // Other backends still get the size and spans, but no GL object.
    if (CurrentRenderBackend() == RenderBackend::OpenGL)
      UploadToGl(texture, picture->width, picture->height, picture->pixels.data(),
                 picture->hasAlpha ? kPixelsRGBA : kPixelsRGB);
    return;
  }
  SDL_Surface* surface = IMG_Load(file.c_str());
  if (surface == nullptr) FatalCheckFailed("texture != NULL", "InvTexture", 10);
  UploadSurface(texture, surface);
  SDL_FreeSurface(surface);
}

// Pictures loaded while deferred have only their size from the file's
// header; the rest is read at their first draw or in an idle moment, in load
// order.
struct DeferredPicture {
  Texture* texture;
  std::string file;
};
// In load order; a picture drawn early is erased from the middle.
std::deque<DeferredPicture> deferredPictures;
bool picturesDeferred = false;

// Linear search; callers compare the result with end().
std::deque<DeferredPicture>::iterator FindDeferred(const Texture* texture) {
  return std::find_if(deferredPictures.begin(), deferredPictures.end(),
                      [texture](const DeferredPicture& d) { return d.texture == texture; });
}

void ReadDeferred(std::deque<DeferredPicture>::iterator it) {
  // Taken out and erased before the read because the SDL_image path ends in UploadPixels, which
  // searches this deque and erases from it; that would invalidate the iterator.
  DeferredPicture picture = std::move(*it);
  deferredPictures.erase(it);
  ReadPictureNow(picture.texture, picture.file);
}

// Pictures read in idle time, waiting to be handed out for priming.
std::deque<Texture*> picturesToPrime;

void ForgetDeferredPicture(const Texture* texture) {
  // The empty checks skip the searches in the common case.
  if (!deferredPictures.empty()) {
    auto it = FindDeferred(texture);
    if (it != deferredPictures.end()) deferredPictures.erase(it);
  }
  if (!picturesToPrime.empty()) std::erase(picturesToPrime, texture);
}
}  // namespace

void UploadPixels(Texture* texture, uint32_t width, uint32_t height, const void* pixels,
                  uint32_t format) {
  // An upload replaces any pending deferred read, so the file never overwrites these pixels later.
  ForgetDeferredPicture(texture);
  if (CurrentRenderBackend() == RenderBackend::OpenGL) UploadToGl(texture, width, height, pixels, format);
  texture->width = width;
  texture->height = height;
  texture->spans = MeasurePictureSpans(static_cast<const uint8_t*>(pixels), width, height,
                                       format == kPixelsRGBA);
}

void SetPictureFilesRead(bool read) { pictureFilesRead = read; }

Texture* LoadTexture(const char* path) {
  Texture* texture = new Texture();
  if (!pictureFilesRead) return texture;
  const std::string file = AssetPath(path);
  // Deferred only under OpenGL and only when the header reads as PNG; anything else is read now.
  if (picturesDeferred && CurrentRenderBackend() == RenderBackend::OpenGL) {
    if (std::optional<PictureSize> size = ReadPngSize(file)) {
      // The header size lets callers lay the picture out before its pixels exist.
      texture->width = size->width;
      texture->height = size->height;
      deferredPictures.push_back(DeferredPicture{texture, file});
      return texture;
    }
  }
  ReadPictureNow(texture, file);
  return texture;
}

Texture* TextureFromSurface(SDL_Surface* surface) {
  Texture* texture = new Texture();
  UploadSurface(texture, surface);
  return texture;
}

void DestroyTexture(Texture* texture) {
  if (!texture) return;
  // Forgotten first, so no queue keeps a pointer to the freed texture.
  ForgetDeferredPicture(texture);
  if (texture->glName != 0) {
    // The GL name is deleted only under OpenGL, but the count drops either way.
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
  // Only the first '*' is replaced: "num*.png" loads num0.png to num9.png, and a pattern without a
  // star loads the same file ten times.
  size_t star = path.find('*');
  for (int d = 0; d < 10; ++d) {
    std::string file = path;
    if (star != std::string::npos) file[star] = char('0' + d);
    set->digits[d] = LoadTexture(file.c_str());
  }
  set->pitch = pitch;
  return set;
}

void DestroyDigitSet(DigitSet* set) {
  if (!set) return;
  for (Texture* digit : set->digits) DestroyTexture(digit);
  delete set;
}

int LiveGlTextureCount() { return liveGlTextures; }

void SetPictureReadsDeferred(bool deferred) { picturesDeferred = deferred; }

void BindTextureForDrawing(const Texture* texture) {
  // A texture with no GL name that is still queued is read now, so its first draw has pixels and
  // spans. An unqueued one binds name 0.
  if (texture->glName == 0 && !deferredPictures.empty()) {
    auto it = FindDeferred(texture);
    if (it != deferredPictures.end()) ReadDeferred(it);
  }
  glBindTexture(GL_TEXTURE_2D, texture->glName);
}

// The budget is checked before each read, so the last picture may overshoot it. With 65536-pixel
// pictures and a budget of 100000, two are read (65536, then 131072). A budget of 0 reads none.
// The 64-bit sum cannot overflow. Returns whether any remain.
bool ReadDeferredPictures(uint32_t pixelBudget) {
  uint64_t done = 0;
  while (!deferredPictures.empty() && done < pixelBudget) {
    Texture* next = deferredPictures.front().texture;
    done += uint64_t(next->width) * next->height;
    ReadDeferred(deferredPictures.begin());
    // Queued only after it is read, so priming gets pictures that have their pixels, in load
    // order.
    picturesToPrime.push_back(next);
  }
  return !deferredPictures.empty();
}

Texture* TakePictureToPrime() {
  // Nothing left to prime gives nullptr.
  if (picturesToPrime.empty()) return nullptr;
  Texture* next = picturesToPrime.front();
  picturesToPrime.pop_front();
  return next;
}

size_t DeferredPictureCount() { return deferredPictures.size(); }
