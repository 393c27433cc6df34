// Text in the browser, drawn with the game's own font file through FreeType
// (compiled for the browser by tools/build-web) exactly as the desktop's
// SDL_ttf draws it; the browser's SDL would ask the page's canvas instead.

#include <fstream>
#include <iterator>
#include <memory>

#include "render/freetype_text.h"
#include "render/text.h"
#include "render/texture.h"
#include "shell/asset_folder.h"
#include "shell/report.h"

struct _TTF_Font {
  std::unique_ptr<FreeTypeFont> font;
};

Font* OpenFont(const char* path, int pointSize) {
  const std::string file = AssetPath(path);
  std::ifstream in(file, std::ios::binary);
  std::unique_ptr<FreeTypeFont> font;
  if (in.is_open()) font = FreeTypeFont::Open(std::string(std::istreambuf_iterator<char>(in), {}), pointSize);
  if (!font) {
    ReportOnce("font " + file, "cannot open the font " + file + "; no text is shown");
    return nullptr;
  }
  return new _TTF_Font{std::move(font)};
}

void CloseFont(Font* font) { delete font; }

Texture* RenderTextTexture(Font* font, const char* text, TextColor color) {
  if (font == nullptr || text == nullptr || text[0] == '\0') return nullptr;
  const FreeTypeFont::Pixels pixels = font->font->RenderBlended(text, color.r, color.g, color.b);
  if (pixels.rgba.empty()) return nullptr;
  Texture* texture = new Texture();
  UploadPixels(texture, uint32_t(pixels.width), uint32_t(pixels.height), pixels.rgba.data(), kPixelsRGBA);
  return texture;
}
