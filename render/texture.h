#pragma once
// Pictures as GL textures with their size and one-shot draw settings, and
// sets of ten digit pictures.

#include <cstddef>
#include <cstdint>

#include "render/picture_spans.h"

struct SDL_Surface;

struct Texture {
  float red = 1.0f;
  float green = 1.0f;
  float blue = 1.0f;
  float alpha = 1.0f;
  float scale = 1.0f;  // one-shot: the next draw puts these three back
  bool flipX = false;
  bool flipY = false;
  uint32_t glName = 0;  // 0: no GL texture object yet
  uint32_t width = 0;
  uint32_t height = 0;
  PictureSpans spans;  // measured when the pixels are read
};

struct DigitSet {
  Texture* digits[10] = {};
  int32_t pitch = 0;
};

// Pixel layouts accepted by UploadPixels (the GL enum values).
constexpr uint32_t kPixelsRGB = 0x1907;   // GL_RGB
constexpr uint32_t kPixelsRGBA = 0x1908;  // GL_RGBA

// Loads a picture file; a missing or unreadable picture stops the program.
// With picture files switched off it answers an empty picture (0 by 0)
// without opening the file: a game run without a window needs none.
Texture* LoadTexture(const char* path);
void SetPictureFilesRead(bool read);
// Makes a texture from a surface that the caller keeps and frees.
Texture* TextureFromSurface(SDL_Surface* surface);
void UploadPixels(Texture* texture, uint32_t width, uint32_t height, const void* pixels,
                  uint32_t format);
void DestroyTexture(Texture* texture);
// Loads ten pictures from the pattern with its first '*' replaced by 0 to 9.
DigitSet* LoadDigitSet(const char* pattern, int32_t pitch);
// Destroys the set and its ten pictures; nothing for none.
void DestroyDigitSet(DigitSet* set);

// While deferred (and drawing with OpenGL), LoadTexture reads only a PNG
// picture's size from its header; its pixels, spans and GL texture come at
// its first draw or from ReadDeferredPictures. Start-up then reads and
// uploads only what the first frame shows. A picture that turns out
// unreadable stops the program then, as it would have at load.
void SetPictureReadsDeferred(bool deferred);
// Binds the texture for a draw, reading it first if it is still deferred.
void BindTextureForDrawing(const Texture* texture);
// Reads deferred pictures in load order until about `pixelBudget` pixels
// are done (at least one); true while some remain.
bool ReadDeferredPictures(uint32_t pixelBudget);
// The pictures ReadDeferredPictures has read, one a call in the order read
// (null when none wait), for PrimeDrawing; a destroyed texture is never
// handed out.
Texture* TakePictureToPrime();
size_t DeferredPictureCount();

// How many textures currently own a GL texture object; lets tests see that
// replacing a picture does not pile up textures.
int LiveGlTextureCount();
