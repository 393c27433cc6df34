/*
 * Tests CoveredColumns, which keeps a list of covered horizontal spans, answers which stretches
 * between two x values no cover reaches, and runs a draw once for each such stretch, clipped to
 * it. The first two tests feed covers and compare the shown stretches; the last records draws on
 * the null backend to check their clipping.
 */
#include "render/covered_columns.h"

#include <gtest/gtest.h>

#include <vector>

#include "render/backend.h"
#include "render/texture.h"

namespace {

// Copies the first count bands of the result into pairs, so a whole answer compares with one
// EXPECT_EQ.
std::vector<std::pair<float, float>> Shown(const CoveredColumns& covered, float from, float to) {
  CoveredColumns::Shown shown = covered.ShownBetween(from, to);
  std::vector<std::pair<float, float>> bands;
  for (std::size_t i = 0; i < shown.count; ++i)
    bands.emplace_back(shown.bands[i].left, shown.bands[i].right);
  return bands;
}

TEST(CoveredColumnsTest, ShowsWhatNoBandCovers) {
  using Bands = std::vector<std::pair<float, float>>;
  struct Case {
    const char* what;
    Bands covers;
    float from, to;
    Bands shown;
  } cases[] = {
      {"nothing covered", {}, -64, 1088, {{-64, 1088}}},
      {"the deck", {{156, 867}}, -64, 1088, {{-64, 156}, {867, 1088}}},
      // Covers given in any order.
      {"the deck and a hull side", {{156, 867}, {100, 140}}, -64, 1088,
       {{-64, 100}, {140, 156}, {867, 1088}}},
      {"overlapping covers", {{100, 200}, {150, 300}}, 0, 400, {{0, 100}, {300, 400}}},
      {"a cover past both ends", {{-100, 2000}}, 0, 400, {}},
      {"covers outside the span", {{-50, -10}, {500, 600}}, 0, 400, {{0, 400}}},
      {"a cover from the very start", {{0, 50}}, 0, 400, {{50, 400}}},
      {"an empty or reversed cover", {{10, 10}, {30, 20}}, 0, 40, {{0, 40}}},
  };
  for (const Case& c : cases) {
    CoveredColumns covered;
    // Each case starts from a fresh CoveredColumns, so no cover carries over to the next case.
    for (auto [left, right] : c.covers) covered.Cover(left, right);
    EXPECT_EQ(Shown(covered, c.from, c.to), c.shown) << c.what;
  }
}

TEST(CoveredColumnsTest, BandsPastTheMostAreLeftUncovered) {
  CoveredColumns covered;
  // Asks for one band more than kMostBands (0–50, 100–150, …); only the last one asked for is
  // expected to be dropped.
  for (std::size_t i = 0; i <= CoveredColumns::kMostBands; ++i)
    covered.Cover(100.0f * float(i), 100.0f * float(i) + 50.0f);
  auto shown = Shown(covered, 0, 1000);
  // The last band asked for is not covered: what lies beneath it is drawn.
  ASSERT_FALSE(shown.empty());
  // With 400–450 dropped, the tail runs from 350, the end of the cover before it, to 1000.
  EXPECT_EQ(shown.back(), std::make_pair(350.0f, 1000.0f));
}

// What lies beneath is drawn once for each shown band, cut to it; drawn
// plainly, once and uncut, as drawing twice would blend twice.
TEST(CoveredColumnsTest, DrawsOncePerShownBandOrOnceWhenPlain) {
  SetRenderBackend(RenderBackend::Null);
  Texture picture;
  picture.width = picture.height = 8;
  CoveredColumns covered;
  covered.Cover(100, 200);
  auto draw = [&] { DrawSprite(&picture, 0, 0, 0, 0, 0); };

  StartDrawRecording();
  // Clears anything recorded before this test, so the draw count below starts at zero.
  ClearRecordedDraws();
  covered.DrawBeside(0, 300, draw);
  SetPlainDrawing(true);
  covered.DrawBeside(0, 300, draw);
  SetPlainDrawing(false);
  DrawSprite(&picture, 0, 0, 0, 0, 0);  // after: no band in force
  std::vector<DrawRecord> draws = RecordedDraws();
  StopDrawRecording();
  ClearRecordedDraws();

  // The cover at 100–200 leaves 0–100 and 200–300: two clipped draws. Plain drawing adds one uncut
  // draw, and the final direct draw shows no clip is left in force.
  ASSERT_EQ(draws.size(), 4u);
  EXPECT_TRUE(draws[0].clipped);
  EXPECT_EQ(draws[0].clipLeft, 0.0f);
  EXPECT_EQ(draws[0].clipRight, 100.0f);
  EXPECT_TRUE(draws[1].clipped);
  EXPECT_EQ(draws[1].clipLeft, 200.0f);
  EXPECT_EQ(draws[1].clipRight, 300.0f);
  EXPECT_FALSE(draws[2].clipped);
  EXPECT_FALSE(draws[3].clipped);
}

}  // namespace
