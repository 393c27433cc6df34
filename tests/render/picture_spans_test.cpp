/*
 * Checks MeasurePictureSpans on small alpha pictures written as letters. It finds the box of
 * columns and rows holding any visible pixel, and the widest run of fully opaque columns. The
 * Picture helper gives every pixel the same colour, so only alpha decides the result.
 */
#include "render/picture_spans.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A picture from rows of alpha letters: '.' clear, 'h' half, '#' opaque.
std::vector<uint8_t> Picture(const std::vector<std::string>& rows) {
  std::vector<uint8_t> rgba;
  for (const std::string& row : rows) {
    for (char c : row) {
      // 'h' becomes 128, which lies between clear and opaque, so it counts as visible but not
      // opaque.
      uint8_t a = c == '#' ? 255 : c == 'h' ? 128 : 0;
      rgba.insert(rgba.end(), {10, 20, 30, a});
    }
  }
  return rgba;
}

TEST(PictureSpansTest, FindsTheVisibleBoxAndTheWidestOpaqueRun) {
  struct Case {
    const char* what;
    std::vector<std::string> rows;
    // All expected values are inclusive column or row numbers. In the first case the opaque run is
    // 3 to 5 because only those columns are '#' in all three rows.
    uint32_t visibleLeft, visibleRight, visibleTop, visibleBottom, opaqueLeft, opaqueRight;
  } cases[] = {
      {"margins and a middle", {"..h###h..", ".h####h..", "..h###.h."}, 1, 7, 0, 2, 3, 5},
      // A column opaque in one row only is not opaque.
      {"opaque only in some rows", {".#.##", ".h.##", "##.##"}, 0, 4, 0, 2, 3, 4},
      {"two runs: the wider wins", {"##.###", "##.###"}, 0, 5, 0, 1, 3, 5},
      {"no opaque column", {"hhh", "h.h"}, 0, 2, 0, 1, 1, 0},
      // A figure in the middle of a clear square, as most sprites are.
      {"clear rows above and below", {".....", "..h..", ".h#h.", ".....", "....."}, 1, 3, 1, 2, 1, 0},
      {"one visible pixel", {"...", "...", "..h"}, 2, 2, 2, 2, 1, 0},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> pixels = Picture(c.rows);
    PictureSpans s =
        MeasurePictureSpans(pixels.data(), uint32_t(c.rows[0].size()), uint32_t(c.rows.size()), true);
    EXPECT_EQ(s.visibleLeft, c.visibleLeft) << c.what;
    EXPECT_EQ(s.visibleRight, c.visibleRight) << c.what;
    EXPECT_EQ(s.visibleTop, c.visibleTop) << c.what;
    EXPECT_EQ(s.visibleBottom, c.visibleBottom) << c.what;
    EXPECT_EQ(s.opaqueLeft, c.opaqueLeft) << c.what;
    EXPECT_EQ(s.opaqueRight, c.opaqueRight) << c.what;
  }
}

TEST(PictureSpansTest, ClearPicturesShowNothingAndRgbPicturesAreOpaque) {
  std::vector<uint8_t> clear = Picture({"....", "...."});
  PictureSpans none = MeasurePictureSpans(clear.data(), 4, 2, true);
  // Only the order is pinned: an empty box or run comes back with its left greater than its right.
  EXPECT_GT(none.visibleLeft, none.visibleRight);
  EXPECT_GT(none.opaqueLeft, none.opaqueRight);

  // Three bytes per pixel with hasAlpha false means every pixel counts as opaque, whatever its
  // value, so the box and the run both cover the whole 5 by 2 picture.
  std::vector<uint8_t> rgb(5 * 2 * 3, 0);  // black, but without alpha: opaque
  PictureSpans all = MeasurePictureSpans(rgb.data(), 5, 2, false);
  EXPECT_EQ(all.visibleLeft, 0u);
  EXPECT_EQ(all.visibleRight, 4u);
  EXPECT_EQ(all.visibleTop, 0u);
  EXPECT_EQ(all.visibleBottom, 1u);
  EXPECT_EQ(all.opaqueLeft, 0u);
  EXPECT_EQ(all.opaqueRight, 4u);
}

}  // namespace
