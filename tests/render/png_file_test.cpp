// The PNG reader that start-up uses off the main thread: for the game's own
// pictures it must give exactly the bytes SDL_image gives, and it must turn
// down whatever it does not read the same way, so the loader falls back.

#include "render/png_file.h"

#include <SDL/SDL.h>
#include <SDL/SDL_image.h>
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "render/texture.h"
#include "support/game_pictures.h"

namespace {

namespace fs = std::filesystem;

// The surface's pixels, rows packed, as SDL_image loaded them.
std::vector<uint8_t> SurfaceBytes(SDL_Surface* s) {
  const size_t rowBytes = size_t(s->w) * s->format->BytesPerPixel;
  std::vector<uint8_t> bytes(rowBytes * s->h);
  SDL_LockSurface(s);
  for (int y = 0; y < s->h; ++y)
    std::memcpy(&bytes[rowBytes * y], static_cast<const uint8_t*>(s->pixels) + y * s->pitch, rowBytes);
  SDL_UnlockSurface(s);
  return bytes;
}

TEST(PngFile, GamePicturesReadAsSdlImageReadsThem) {
  const std::vector<std::string> pictures = GamePictureFiles();
  ASSERT_GT(pictures.size(), 80u);
  for (const std::string& path : pictures) {
    SCOPED_TRACE(path);
    SDL_Surface* surface = IMG_Load(path.c_str());
    ASSERT_NE(surface, nullptr);
    std::optional<DecodedPicture> picture = ReadPngFile(path);
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->width, uint32_t(surface->w));
    EXPECT_EQ(picture->height, uint32_t(surface->h));
    EXPECT_EQ(picture->hasAlpha, surface->format->BytesPerPixel == 4);
    EXPECT_TRUE(picture->pixels == SurfaceBytes(surface)) << "the pixels differ";

    // A texture made from the same bytes the plain way has the same spans.
    Texture plain;
    UploadPixels(&plain, picture->width, picture->height, picture->pixels.data(),
                 picture->hasAlpha ? kPixelsRGBA : kPixelsRGB);
    EXPECT_EQ(picture->spans.measured, plain.spans.measured);
    EXPECT_EQ(picture->spans.visibleLeft, plain.spans.visibleLeft);
    EXPECT_EQ(picture->spans.visibleRight, plain.spans.visibleRight);
    EXPECT_EQ(picture->spans.visibleTop, plain.spans.visibleTop);
    EXPECT_EQ(picture->spans.visibleBottom, plain.spans.visibleBottom);
    EXPECT_EQ(picture->spans.opaqueLeft, plain.spans.opaqueLeft);
    EXPECT_EQ(picture->spans.opaqueRight, plain.spans.opaqueRight);

    std::optional<PictureSize> size = ReadPngSize(path);
    ASSERT_TRUE(size.has_value());
    EXPECT_EQ(size->width, uint32_t(surface->w));
    EXPECT_EQ(size->height, uint32_t(surface->h));
    SDL_FreeSurface(surface);
  }
}

class PngFixtures : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/brinebash-png-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root = pattern;
  }
  void TearDown() override { fs::remove_all(root); }

  // A 5 by 3 picture in the given libpng layout, a little different in
  // every pixel.
  std::string Write(const char* name, png_uint_32 format) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 5;
    image.height = 3;
    image.format = format;
    if (format & PNG_FORMAT_FLAG_COLORMAP) image.colormap_entries = 7;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i * 37 % 251);
    std::vector<uint8_t> colourMap(PNG_IMAGE_COLORMAP_SIZE(image));
    for (size_t i = 0; i < colourMap.size(); ++i) colourMap[i] = uint8_t(i * 11);
    if (format & PNG_FORMAT_FLAG_COLORMAP)
      for (uint8_t& index : pixels) index = uint8_t(index % 7);
    const std::string path = (root / name).string();
    EXPECT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0,
                                        colourMap.empty() ? nullptr : colourMap.data()))
        << image.message;
    return path;
  }

  fs::path root;
};

TEST_F(PngFixtures, OtherLayoutsAreLeftToSdlImage) {
  const struct {
    const char* name;
    png_uint_32 format;
  } layouts[] = {
      {"grey.png", PNG_FORMAT_GRAY},
      {"grey-alpha.png", PNG_FORMAT_GA},
      {"16-bit.png", PNG_FORMAT_LINEAR_RGB},
      {"paletted.png", PNG_FORMAT_RGB_COLORMAP},
  };
  for (const auto& layout : layouts) {
    SCOPED_TRACE(layout.name);
    const std::string path = Write(layout.name, layout.format);
    EXPECT_FALSE(ReadPngFile(path).has_value());
    // The loader still takes it, through SDL_image, at its own size.
    Texture* texture = LoadTexture(path.c_str());
    EXPECT_EQ(texture->width, 5u);
    EXPECT_EQ(texture->height, 3u);
    DestroyTexture(texture);
  }
  // The plain layouts it does take, with their bytes as written.
  std::optional<DecodedPicture> rgba = ReadPngFile(Write("rgba.png", PNG_FORMAT_RGBA));
  ASSERT_TRUE(rgba.has_value());
  EXPECT_TRUE(rgba->hasAlpha);
  ASSERT_EQ(rgba->pixels.size(), 5u * 3 * 4);
  EXPECT_EQ(rgba->pixels[59], uint8_t(59 * 37 % 251));
}

TEST_F(PngFixtures, DamagedOrMissingFilesAnswerNothing) {
  const std::string good = Write("good.png", PNG_FORMAT_RGB);
  std::ifstream in(good, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 40u);
  const std::string truncated = (root / "truncated.png").string();
  std::ofstream(truncated, std::ios::binary) << bytes.substr(0, bytes.size() - 20);
  std::string flipped = bytes;
  flipped[bytes.size() - 20] ^= 0x5A;  // inside the image data
  const std::string corrupt = (root / "corrupt.png").string();
  std::ofstream(corrupt, std::ios::binary) << flipped;
  const std::string notPng = (root / "text.png").string();
  std::ofstream(notPng) << "not a picture at all, but long enough to hold a header";

  for (const std::string& path : {truncated, corrupt, notPng, (root / "missing.png").string()}) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(ReadPngFile(path).has_value());
  }
  // The header alone still tells the size of a file broken further on.
  ASSERT_TRUE(ReadPngSize(truncated).has_value());
  EXPECT_EQ(ReadPngSize(truncated)->width, 5u);
  EXPECT_FALSE(ReadPngSize(notPng).has_value());
  EXPECT_FALSE(ReadPngSize((root / "missing.png").string()).has_value());
}

}  // namespace
