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
      uint8_t a = c == '#' ? 255 : c == 'h' ? 128 : 0;
      rgba.insert(rgba.end(), {10, 20, 30, a});
    }
  }
  return rgba;
}

TEST(PictureSpansTest, FindsTheVisibleColumnsAndTheWidestOpaqueRun) {
  struct Case {
    const char* what;
    std::vector<std::string> rows;
    uint32_t visibleLeft, visibleRight, opaqueLeft, opaqueRight;
  } cases[] = {
      {"margins and a middle", {"..h###h..", ".h####h..", "..h###.h."}, 1, 7, 3, 5},
      // A column opaque in one row only is not opaque.
      {"opaque only in some rows", {".#.##", ".h.##", "##.##"}, 0, 4, 3, 4},
      {"two runs: the wider wins", {"##.###", "##.###"}, 0, 5, 3, 5},
      {"no opaque column", {"hhh", "h.h"}, 0, 2, 1, 0},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> pixels = Picture(c.rows);
    ColumnSpans s =
        MeasureColumnSpans(pixels.data(), uint32_t(c.rows[0].size()), uint32_t(c.rows.size()), true);
    EXPECT_EQ(s.visibleLeft, c.visibleLeft) << c.what;
    EXPECT_EQ(s.visibleRight, c.visibleRight) << c.what;
    EXPECT_EQ(s.opaqueLeft, c.opaqueLeft) << c.what;
    EXPECT_EQ(s.opaqueRight, c.opaqueRight) << c.what;
  }
}

TEST(PictureSpansTest, ClearPicturesShowNothingAndRgbPicturesAreOpaque) {
  std::vector<uint8_t> clear = Picture({"....", "...."});
  ColumnSpans none = MeasureColumnSpans(clear.data(), 4, 2, true);
  EXPECT_GT(none.visibleLeft, none.visibleRight);
  EXPECT_GT(none.opaqueLeft, none.opaqueRight);

  std::vector<uint8_t> rgb(5 * 2 * 3, 0);  // black, but without alpha: opaque
  ColumnSpans all = MeasureColumnSpans(rgb.data(), 5, 2, false);
  EXPECT_EQ(all.visibleLeft, 0u);
  EXPECT_EQ(all.visibleRight, 4u);
  EXPECT_EQ(all.opaqueLeft, 0u);
  EXPECT_EQ(all.opaqueRight, 4u);
}

// Drawing cuts only measured pictures: every opaque one, however small, so
// that its middle goes unblended, and see-through ones only when big.
TEST(PictureSpansTest, OpaquePicturesAndBigOnesAreMeasured) {
  struct Case {
    uint32_t width;
    bool hasAlpha, measured;
  };
  const Case cases[] = {
      {16, false, true},
      {kSpannedPictureWidth - 1, true, false},
      {kSpannedPictureWidth, true, true},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> pixels(std::size_t(c.width) * 2 * 4, 255);
    ColumnSpans spans = SpansForUpload(pixels.data(), c.width, 2, c.hasAlpha);
    EXPECT_EQ(spans.measured, c.measured) << c.width << (c.hasAlpha ? " RGBA" : " RGB");
    if (spans.measured) {
      EXPECT_EQ(spans.opaqueLeft, 0u);
      EXPECT_EQ(spans.opaqueRight, c.width - 1);
    }
  }
}

}  // namespace
