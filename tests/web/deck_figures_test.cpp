// The figures found on a piece of a screenshot of the page's deck: the
// player's figure and a pirate close together on the planks, found where
// they stand, at full size and at the half size the page's player reads.

#include <gtest/gtest.h>

#include <cmath>

#include "web/deck_figures.h"

namespace {

// The picture at half size, each pixel the mean of four.
Image Halved(const Image& full) {
  Image half = BlankImage(full.width / 2, full.height / 2);
  for (int y = 0; y < half.height; ++y) {
    for (int x = 0; x < half.width; ++x) {
      int sum[3] = {};
      for (int k = 0; k < 4; ++k) {
        const Rgba8 c = full.At(2 * x + k % 2, 2 * y + k / 2);
        sum[0] += c.r;
        sum[1] += c.g;
        sum[2] += c.b;
      }
      half.Set(x, y, Rgba8{uint8_t(sum[0] / 4), uint8_t(sum[1] / 4), uint8_t(sum[2] / 4), 255});
    }
  }
  return half;
}

TEST(DeckFigures, ThePlayerAndAPirateAreFoundWhereTheyStand) {
  const Image shot = LoadPicture(BRINEBASH_SOURCE_DIR "/tests/web/data/deck-figures.png");
  ASSERT_FALSE(shot.Empty());
  // Their centres on this piece of the screen, as drawn.
  struct Expected {
    DeckFigure::Kind kind;
    double x, y;
  };
  const Expected expected[] = {{DeckFigure::kPlayer, 56, 48}, {DeckFigure::kPirate, 162, 40}};
  for (const int scale : {1, 2}) {
    const std::vector<DeckFigure> figures = FindDeckFigures(scale == 1 ? shot : Halved(shot), scale);
    ASSERT_EQ(figures.size(), 2u) << "at 1/" << scale;
    for (const Expected& e : expected) {
      int found = 0;
      for (const DeckFigure& f : figures) {
        // Within half a figure's width of its centre.
        if (f.kind == e.kind && std::hypot(f.x - e.x, f.y - e.y) < 8) ++found;
      }
      EXPECT_EQ(found, 1) << "kind " << e.kind << " near " << e.x << "," << e.y << " at 1/" << scale;
    }
  }
}

}  // namespace
