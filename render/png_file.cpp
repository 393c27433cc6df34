#include "render/png_file.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>

namespace {

// libpng reports errors by longjmp; nothing is printed, the caller falls
// back to the main loader, which says what is wrong.
[[noreturn]] void QuietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void QuietWarning(png_structp, png_const_charp) {}

struct Reading {
  std::FILE* file = nullptr;
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::vector<png_bytep> rows;
  ~Reading() {
    if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    if (file) std::fclose(file);
  }
};

// The setjmp lives here, and every object this function changes lives in
// the caller's frame, so a longjmp back leaves nothing undefined.
bool ReadInto(Reading& r, DecodedPicture& out) {
  if (setjmp(png_jmpbuf(r.png))) return false;
  png_init_io(r.png, r.file);
  png_read_info(r.png, r.info);
  const int colourType = png_get_color_type(r.png, r.info);
  if (png_get_bit_depth(r.png, r.info) != 8) return false;
  if (colourType != PNG_COLOR_TYPE_RGB && colourType != PNG_COLOR_TYPE_RGB_ALPHA) return false;
  if (png_get_valid(r.png, r.info, PNG_INFO_tRNS)) return false;
  png_set_interlace_handling(r.png);
  png_read_update_info(r.png, r.info);
  out.width = png_get_image_width(r.png, r.info);
  out.height = png_get_image_height(r.png, r.info);
  out.hasAlpha = colourType == PNG_COLOR_TYPE_RGB_ALPHA;
  const size_t rowBytes = png_get_rowbytes(r.png, r.info);
  if (rowBytes != size_t(out.width) * (out.hasAlpha ? 4 : 3)) return false;
  out.pixels.resize(rowBytes * out.height);
  r.rows.resize(out.height);
  for (uint32_t y = 0; y < out.height; ++y) r.rows[y] = out.pixels.data() + rowBytes * y;
  png_read_image(r.png, r.rows.data());
  png_read_end(r.png, nullptr);
  return true;
}

}  // namespace

std::optional<DecodedPicture> ReadPngFile(const std::string& path) {
  Reading r;
  r.file = std::fopen(path.c_str(), "rb");
  if (!r.file) return std::nullopt;
  r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietError, QuietWarning);
  if (!r.png) return std::nullopt;
  r.info = png_create_info_struct(r.png);
  if (!r.info) return std::nullopt;
  DecodedPicture picture;
  if (!ReadInto(r, picture)) return std::nullopt;
  picture.spans = MeasurePictureSpans(picture.pixels.data(), picture.width, picture.height,
                                      picture.hasAlpha);
  return picture;
}
