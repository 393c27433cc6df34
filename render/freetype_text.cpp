#include "render/freetype_text.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

struct FreeTypeFace {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  std::string bytes;  // FreeType reads the font from here while it is open
  ~FreeTypeFace() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

namespace {

// 26.6 fixed point to whole pixels, rounding as SDL_ttf does.
int Ceil26(FT_Pos x) { return int(((x + 63) & -64) / 64); }
int Floor26(FT_Pos x) { return int((x & -64) / 64); }

struct GlyphMetrics {
  FT_UInt index = 0;
  int minx = 0, maxx = 0, miny = 0, maxy = 0, yoffset = 0, advance = 0;
};

// Loads the glyph of a Latin-1 character; its box in whole pixels.
bool LoadGlyph(FT_Face face, unsigned char c, int ascent, GlyphMetrics& g) {
  g.index = FT_Get_Char_Index(face, c);
  if (FT_Load_Glyph(face, g.index, FT_LOAD_DEFAULT) != 0) return false;
  const FT_Glyph_Metrics& m = face->glyph->metrics;
  g.minx = Floor26(m.horiBearingX);
  g.maxx = g.minx + Ceil26(m.width);
  g.maxy = Floor26(m.horiBearingY);
  g.miny = g.maxy - Ceil26(m.height);
  g.yoffset = ascent - g.maxy;
  g.advance = Ceil26(m.horiAdvance);
  return true;
}

int Kerning(FT_Face face, FT_UInt previous, FT_UInt index) {
  if (!FT_HAS_KERNING(face) || previous == 0 || index == 0) return 0;
  FT_Vector delta;
  if (FT_Get_Kerning(face, previous, index, FT_KERNING_DEFAULT, &delta) != 0) return 0;
  return int(delta.x >> 6);
}

}  // namespace

std::unique_ptr<FreeTypeFont> FreeTypeFont::Open(std::string bytes, int pointSize) {
  auto face = std::make_unique<FreeTypeFace>();
  face->bytes = std::move(bytes);
  if (FT_Init_FreeType(&face->library) != 0) return nullptr;
  if (FT_New_Memory_Face(face->library, reinterpret_cast<const FT_Byte*>(face->bytes.data()),
                         FT_Long(face->bytes.size()), 0, &face->face) != 0)
    return nullptr;
  FT_Face f = face->face;
  if (!FT_IS_SCALABLE(f) || FT_Set_Char_Size(f, 0, FT_F26Dot6(pointSize) * 64, 0, 0) != 0) return nullptr;
  std::unique_ptr<FreeTypeFont> font(new FreeTypeFont());
  const FT_Fixed scale = f->size->metrics.y_scale;
  font->ascent = Ceil26(FT_MulFix(f->ascender, scale));
  const int descent = Ceil26(FT_MulFix(f->descender, scale));
  font->height = font->ascent - descent + 1;  // the baseline's own row
  font->face = std::move(face);
  return font;
}

FreeTypeFont::~FreeTypeFont() = default;

FreeTypeFont::Pixels FreeTypeFont::RenderBlended(const char* text, uint8_t r, uint8_t g,
                                                 uint8_t b) const {
  Pixels out;
  if (text == nullptr || text[0] == '\0') return out;
  FT_Face f = face->face;

  // The box: from the leftmost ink to the furthest ink or advance, and from
  // the ascent down to the lowest ink, at least the font's height.
  int minx = 0, maxx = 0, miny = 0, x = 0;
  FT_UInt previous = 0;
  for (const char* c = text; *c; ++c) {
    GlyphMetrics glyph;
    if (!LoadGlyph(f, static_cast<unsigned char>(*c), ascent, glyph)) return out;
    x += Kerning(f, previous, glyph.index);
    minx = std::min(minx, x + glyph.minx);
    maxx = std::max(maxx, x + std::max(glyph.advance, glyph.maxx));
    x += glyph.advance;
    miny = std::min(miny, glyph.miny);
    previous = glyph.index;
  }
  out.width = maxx - minx;
  out.height = std::max(ascent - miny, height);
  if (out.width <= 0) return Pixels{};
  out.rgba.assign(size_t(out.width) * size_t(out.height) * 4, 0);
  for (size_t i = 0; i < out.rgba.size(); i += 4) {
    out.rgba[i] = r;
    out.rgba[i + 1] = g;
    out.rgba[i + 2] = b;
  }

  // Each glyph's coverage is or-ed into the alpha at its place.
  int xstart = 0;
  previous = 0;
  for (const char* c = text; *c; ++c) {
    GlyphMetrics glyph;
    if (!LoadGlyph(f, static_cast<unsigned char>(*c), ascent, glyph) ||
        FT_Render_Glyph(f->glyph, FT_RENDER_MODE_NORMAL) != 0)
      return Pixels{};
    const FT_Bitmap& bitmap = f->glyph->bitmap;
    const int width = std::min(int(bitmap.width), glyph.maxx - glyph.minx);
    xstart += Kerning(f, previous, glyph.index);
    // A first glyph reaching left of the pen starts that much further right.
    if (c == text && glyph.minx < 0) xstart -= glyph.minx;
    for (int row = 0; row < int(bitmap.rows); ++row) {
      const int y = row + glyph.yoffset;
      if (y < 0 || y >= out.height) continue;
      const uint8_t* source = bitmap.buffer + bitmap.pitch * row;
      for (int col = 0; col < width; ++col) {
        const int px = xstart + glyph.minx + col;
        if (px < 0 || px >= out.width) continue;
        out.rgba[(size_t(y) * size_t(out.width) + size_t(px)) * 4 + 3] |= source[col];
      }
    }
    xstart += glyph.advance;
    previous = glyph.index;
  }
  return out;
}
