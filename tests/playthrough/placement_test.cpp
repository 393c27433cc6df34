// The screen checks themselves, on screens composed here: a picture is found
// where it was put, and the checks fail for a picture put a few pixels off,
// for another text or another digit in its place, and for a missing one.

#include <gtest/gtest.h>

#include <cmath>

#include "playthrough/support/placement.h"
#include "playthrough/support/screens.h"

namespace {

// A busy background: neither flat nor anything like the pictures.
Image NoisyScreen(uint32_t seed) {
  Image screen = BlankImage(1024, 768);
  // A linear congruential step, wrapping modulo 2^32 through unsigned overflow, so each seed gives
  // its own reproducible screen.
  uint32_t s = seed;
  for (int y = 0; y < 768; ++y) {
    for (int x = 0; x < 1024; ++x) {
      s = s * 1664525u + 1013904223u;
      // Red is the top 8 bits; green lies in 40..103, since s >> 26 is 0..63; blue is 60..139
      // along the diagonals.
      screen.Set(x, y, Rgba8{uint8_t(s >> 24), uint8_t(40 + (s >> 26)), uint8_t(60 + (x + y) % 80), 255});
    }
  }
  return screen;
}

// Draws the picture as GL does with linear filtering and blending: each
// screen pixel takes the picture at its centre, mixed by the picture's alpha
// times `opacity`.
void Compose(Image& screen, const Image& picture, Placement at, double opacity = 1.0) {
  auto texel = [&](int x, int y) {
    // Texels outside the picture count as transparent black, so the picture's edges fade into the
    // background.
    return x < 0 || y < 0 || x >= picture.width || y >= picture.height ? Rgba8{} : picture.At(x, y);
  };
  // The covered pixels run from floor(left) to ceil(left + width * scale), so partly covered edge
  // pixels are blended too.
  const int x0 = int(std::floor(at.left)), y0 = int(std::floor(at.top));
  const int x1 = int(std::ceil(at.left + picture.width * at.scale));
  const int y1 = int(std::ceil(at.top + picture.height * at.scale));
  for (int y = std::max(0, y0); y < std::min(768, y1); ++y) {
    for (int x = std::max(0, x0); x < std::min(1024, x1); ++x) {
      // The pixel centre in texel coordinates, less 0.5 because texel centres sit at
      // half-integers: for left 10.5 at scale 1, pixel 10 gets u = -0.5, tx = -1, fx = 0.5, half
      // transparent and half texel 0.
      const double u = (x + 0.5 - at.left) / at.scale - 0.5, v = (y + 0.5 - at.top) / at.scale - 0.5;
      const int tx = int(std::floor(u)), ty = int(std::floor(v));
      const double fx = u - tx, fy = v - ty;
      double c[4] = {};
      const Rgba8 t[4] = {texel(tx, ty), texel(tx + 1, ty), texel(tx, ty + 1), texel(tx + 1, ty + 1)};
      // Bilinear weights, which always sum to 1.
      const double w[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
      for (int i = 0; i < 4; ++i) {
        c[0] += w[i] * t[i].r;
        c[1] += w[i] * t[i].g;
        c[2] += w[i] * t[i].b;
        c[3] += w[i] * t[i].a;
      }
      // The blend weight is the sampled alpha times opacity; the result is always stored opaque.
      const double a = c[3] / 255.0 * opacity;
      const Rgba8 d = screen.At(x, y);
      screen.Set(x, y, Rgba8{uint8_t(std::lround(c[0] * a + d.r * (1 - a))),
                             uint8_t(std::lround(c[1] * a + d.g * (1 - a))),
                             uint8_t(std::lround(c[2] * a + d.b * (1 - a))), 255});
    }
  }
}

class PlacementCheck : public ::testing::Test {
 protected:
  // Every later check needs all pictures, so any one missing from the source folder fails the test
  // here.
  void SetUp() override { ASSERT_TRUE(pictures.missing.empty()) << pictures.missing.front(); }
  GamePictures pictures{BRINEBASH_SOURCE_DIR};
};

TEST_F(PlacementCheck, FindsPicturesWhereTheyAreAndNowhereElse) {
  Image screen = NoisyScreen(1);
  const Image& title = pictures.title;
  Compose(screen, title, TopCentre(title, 512, 70));
  // Composed and matched at the same placement, so the match must find no offset and almost no
  // error.
  const MatchResult exact = MatchOpaque(screen, title, TopCentre(title, 512, 70));
  EXPECT_TRUE(IsPlaced(exact)) << exact.Describe();
  EXPECT_EQ(exact.dx, 0);
  EXPECT_EQ(exact.dy, 0);
  EXPECT_LT(exact.error, 1.0);

  // Expected 3 pixels further right or 2 lower than it is: found, but off.
  for (auto [dx, dy] : {std::pair{3, 0}, std::pair{0, 2}, std::pair{-4, 4}}) {
    const MatchResult off = MatchOpaque(screen, title, TopCentre(title, 512 + dx, 70 + dy));
    EXPECT_FALSE(IsPlaced(off)) << dx << "," << dy << ": " << off.Describe();
    // The reported offset is the opposite of the shift: expecting the title 3 pixels further right
    // finds it at dx -3.
    EXPECT_EQ(off.dx, -dx);
    EXPECT_EQ(off.dy, -dy);
  }
  // Not there at all.
  const MatchResult missing = MatchOpaque(screen, pictures.paused, ExactCentre(pictures.paused, 512, 384));
  EXPECT_FALSE(IsPlaced(missing)) << missing.Describe();
}

TEST_F(PlacementCheck, FractionalAndScaledPlacesArePredicted) {
  Image screen = NoisyScreen(2);
  const Image& label = pictures.bestLabel;
  // A centre of 1024 / 3 is fractional, so every pixel of the label is a blend of two texels.
  Compose(screen, label, TopCentre(label, 1024.0 / 3.0, 360));
  const Image rank = RankText(pictures, 63);
  Compose(screen, rank, ScaledCentre(rank, 1024.0 / 3.0, 485, 0.6));
  const MatchResult l = MatchOpaque(screen, label, TopCentre(label, 1024.0 / 3.0, 360));
  EXPECT_TRUE(IsPlaced(l)) << l.Describe();
  const MatchResult r = MatchOpaque(screen, rank, ScaledCentre(rank, 1024.0 / 3.0, 485, 0.6));
  EXPECT_TRUE(IsPlaced(r)) << r.Describe();
  // Unscaled, the same text does not fit.
  const MatchResult unscaled = MatchOpaque(screen, rank, Centre(rank, 1024.0 / 3.0, 485));
  // The text composed at scale 0.6 must not match its full-size picture at the same centre.
  EXPECT_FALSE(IsPlaced(unscaled)) << unscaled.Describe();
}

TEST_F(PlacementCheck, AnotherTextOrDigitInThePlaceFails) {
  Image screen = NoisyScreen(3);
  const Image name = pictures.Text("Ann & Bo #7", Rgba8{220, 220, 220, 220});
  Compose(screen, name, TopCentre(name, 512, 630));
  const Image rank = RankText(pictures, 50);
  Compose(screen, rank, ScaledCentre(rank, 512, 575, 0.6));
  Compose(screen, pictures.bigDigits[0], TopLeft(500, 370));

  EXPECT_TRUE(IsPlaced(MatchOpaque(screen, name, TopCentre(name, 512, 630))));
  // Near misses: one digit changed, one character dropped, an escaped ampersand and another name
  // entirely.
  for (const char* other : {"Ann & Bo #1", "Ann & Bo 7", "Ann &amp; Bo #7", "[Anonymous]"}) {
    const Image text = pictures.Text(other, Rgba8{220, 220, 220, 220});
    const MatchResult m = MatchOpaque(screen, text, TopCentre(text, 512, 630));
    EXPECT_FALSE(IsPlaced(m)) << other << ": " << m.Describe();
  }
  // The same name in the prompt's white is not the statistics page's grey.
  const Image white = pictures.Text("Ann & Bo #7", Rgba8{255, 255, 255, 255});
  EXPECT_FALSE(IsPlaced(MatchOpaque(screen, white, TopCentre(white, 512, 630))));

  EXPECT_TRUE(IsPlaced(MatchOpaque(screen, rank, ScaledCentre(rank, 512, 575, 0.6))));
  // Rank texts for other percents must not match where the text for 50 was drawn.
  for (int percent : {51, 60, 100}) {
    const Image text = RankText(pictures, percent);
    const MatchResult m = MatchOpaque(screen, text, ScaledCentre(text, 512, 575, 0.6));
    EXPECT_FALSE(IsPlaced(m)) << percent << ": " << m.Describe();
  }

  EXPECT_TRUE(IsPlaced(MatchOpaque(screen, pictures.bigDigits[0], TopLeft(500, 370))));
  // Each other large digit is checked at digit 0's place, and each must fail.
  for (int d = 1; d < 10; ++d) {
    const MatchResult m = MatchOpaque(screen, pictures.bigDigits[d], TopLeft(500, 370));
    EXPECT_FALSE(IsPlaced(m)) << d << ": " << m.Describe();
  }
}

TEST_F(PlacementCheck, TranslucentDeckDigitsAreFoundByCorrelation) {
  Image screen = NoisyScreen(4);
  // Planks: strong vertical stripes, like the deck under the score.
  for (int y = 100; y < 200; ++y)
    for (int x = 450; x < 580; ++x)
      screen.Set(x, y, (x / 12) % 2 ? Rgba8{150, 100, 60, 255} : Rgba8{120, 80, 45, 255});
  // Lays 12 out centred on 512 with a pitch of 38, over the striped planks.
  for (const auto& [digit, at] : NumberLayout(pictures.deckDigits, 38, 12, 512, 128, true)) {
    Compose(screen, *digit, at);
  }
  ScreenReport twelve = DeckScreen(screen, pictures, 12);
  EXPECT_TRUE(twelve.Ok()) << twelve.Describe();
  // 7 and 13 share no digit or one digit with 12, 0 is a single digit, and 112 adds a leading
  // digit.
  for (int other : {0, 7, 13, 112}) {
    ScreenReport wrong = DeckScreen(screen, pictures, other);
    EXPECT_FALSE(wrong.Ok()) << wrong.Describe();
  }
}

TEST(NumberLayout, LaysDigitsOutAtThePitch) {
  Image digits[10];
  for (Image& d : digits) d = BlankImage(48, 60);
  auto lefts = [&](int value, double x, bool centred) {
    std::vector<double> l;
    for (const auto& [digit, at] : NumberLayout(digits, 48, value, x, 0, centred)) l.push_back(at.left);
    return l;
  };
  // Centred with pitch 48: 7 starts at 512 - 24 = 500; 12 spans 96 pixels, so it starts at 512 -
  // 48 = 476; 100 starts at 512 - 72 = 452.
  EXPECT_EQ(lefts(7, 512, true), std::vector<double>({500}));
  EXPECT_EQ(lefts(12, 512, true), std::vector<double>({476, 524}));
  EXPECT_EQ(lefts(100, 512, true), std::vector<double>({452, 500, 548}));
  // Not centred, the first digit starts at x itself and the next one a pitch (48) further right.
  const std::vector<double> left = lefts(12, 692.6667, false);
  ASSERT_EQ(left.size(), 2u);
  EXPECT_NEAR(left[0], 692.6667, 1e-9);
  EXPECT_NEAR(left[1], 740.6667, 1e-9);
  // Which digit goes where: 105 is 1, 0, 5 from the left.
  std::vector<const Image*> order;
  for (const auto& [digit, at] : NumberLayout(digits, 48, 105, 512, 0, true)) order.push_back(digit);
  EXPECT_EQ(order, std::vector<const Image*>({&digits[1], &digits[0], &digits[5]}));
}

}  // namespace
