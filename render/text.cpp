/*
 * Wraps SDL_ttf. The first font opened starts the library, and rendering turns a blended text
 * surface into a texture.
 */
#include "render/text.h"

#include <SDL/SDL_ttf.h>

#include "render/texture.h"
#include "shell/asset_folder.h"
#include "shell/report.h"

Font* OpenFont(const char* path, int pointSize) {
  if (!TTF_WasInit() && TTF_Init() < 0) return nullptr;
  const std::string file = AssetPath(path);
  Font* font = TTF_OpenFont(file.c_str(), pointSize);
  if (font == nullptr) {
    // Keyed by the file, so each missing font is reported once; a null font then makes every
    // render give nullptr.
    ReportOnce("font " + file,
               "cannot open the font " + file + ": " + TTF_GetError() + "; no text is shown");
  }
  return font;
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
  // The texture keeps no pointer to the surface, so the surface is freed here.
  SDL_FreeSurface(surface);
  return texture;
}
