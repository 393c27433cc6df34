#pragma once
// The TrueType font and text rendered into textures.

#include <cstdint>

struct _TTF_Font;
using Font = _TTF_Font;
struct Texture;

struct TextColor {
  uint8_t r, g, b, a;
};

// Opens a font; nullptr when it cannot be opened.
Font* OpenFont(const char* path, int pointSize);
// Closes a font; nothing for none.
void CloseFont(Font* font);
// Renders text blended into a new texture; nullptr for an empty text, a
// missing font or a failed render.
Texture* RenderTextTexture(Font* font, const char* text, TextColor color);
