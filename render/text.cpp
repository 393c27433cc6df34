#include "render/text.h"

#include <SDL/SDL_ttf.h>

#include "render/texture.h"

Font* OpenFont(const char* path, int pointSize) {
  if (!TTF_WasInit() && TTF_Init() < 0) return nullptr;
  return TTF_OpenFont(path, pointSize);
}

void CloseFont(Font* font) {
  if (font != nullptr) TTF_CloseFont(font);
}

Texture* RenderTextTexture(Font* font, const char* text, TextColor color) {
  if (font == nullptr || text == nullptr || text[0] == '\0') return nullptr;
  SDL_Color c{color.r, color.g, color.b, color.a};
  SDL_Surface* surface = TTF_RenderText_Blended(font, text, c);
  if (surface == nullptr) return nullptr;
  Texture* texture = TextureFromSurface(surface);
  SDL_FreeSurface(surface);
  return texture;
}
