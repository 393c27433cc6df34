/*
 * Drives the sprite and digit drawing calls through the Null backend with draw recording on, then
 * checks the corners each call records: top-left, top-right, bottom-right, bottom-left.
 * SpriteRecordingTest supplies a 40 by 20 texture. DigitLayoutTest adds ten 48 by 60 digit
 * textures in a DigitSet and reads back which digit was drawn where.
 */
#include <gtest/gtest.h>

#include <string>

#include "render/backend.h"
#include "render/digits.h"
#include "render/sprite.h"
#include "render/texture.h"

namespace {

class SpriteRecordingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetRenderBackend(RenderBackend::Null);
    StartDrawRecording();
    picture.width = 40;
    picture.height = 20;
  }
  void TearDown() override { StopDrawRecording(); }
  const DrawRecord& Last() { return RecordedDraws().back(); }
  Texture picture;
};

void ExpectCorners(const DrawRecord& r, std::initializer_list<std::pair<float, float>> corners) {
  int i = 0;
  for (auto [x, y] : corners) {
    EXPECT_NEAR(r.x[i], x, 1e-3) << "corner " << i;
    EXPECT_NEAR(r.y[i], y, 1e-3) << "corner " << i;
    ++i;
  }
}

TEST_F(SpriteRecordingTest, SpritePlacesOriginAtPointAndTurnsCounterClockwise) {
  DrawSprite(&picture, 100, 50, 0, 0, 0);
  ExpectCorners(Last(), {{100, 50}, {140, 50}, {140, 70}, {100, 70}});

  // A quarter turn about the centre: the top edge now runs upward on the
  // left-hand side, and the centre stays put.
  DrawSprite(&picture, 100, 50, 20, 10, 90);
  // The origin (20, 10) lands on (100, 50), and each corner offset (dx, dy) becomes (dy, -dx). So
  // top-left (-20, -10) turns to (-10, 20), which gives (90, 70).
  ExpectCorners(Last(), {{90, 70}, {90, 30}, {110, 30}, {110, 70}});
}

TEST_F(SpriteRecordingTest, ScaleAndFlipsAreOneShot) {
  picture.scale = 0.5f;
  picture.flipX = true;
  DrawSprite(&picture, 100, 50, 0, 0, 0);
  // Half scale makes the box 20 by 10, and the x flip negates the x coordinates, so the box spans
  // -100 to -120 rather than mirroring in place.
  ExpectCorners(Last(), {{-100, 50}, {-120, 50}, {-120, 60}, {-100, 60}});
  EXPECT_EQ(picture.scale, 1.0f);
  EXPECT_FALSE(picture.flipX);
  DrawSprite(&picture, 100, 50, 0, 0, 0);
  ExpectCorners(Last(), {{100, 50}, {140, 50}, {140, 70}, {100, 70}});
}

TEST_F(SpriteRecordingTest, StretchedFillsRectangleAndMirrorsWhenReversed) {
  DrawStretched(&picture, 10, 110, 5, 45, 0, 0, 0);
  ExpectCorners(Last(), {{10, 5}, {110, 5}, {110, 45}, {10, 45}});
  DrawStretched(&picture, 10, -20, 5, 45, 0, 0, 0);
  ExpectCorners(Last(), {{10, 5}, {-20, 5}, {-20, 45}, {10, 45}});
}

TEST_F(SpriteRecordingTest, QuadIgnoresScaleAndCarriesTheDrawColour) {
  picture.scale = 3.0f;
  SetDrawColor(1, 1, 1, 0.25f);
  // The eight numbers are the four corners in order, used exactly as given, so the scale of 3
  // changes nothing; the scale is still reset to 1 afterwards.
  DrawQuad(&picture, 10, 0, 0, 0, 0, 5, 10, 5);
  // Resetting the colour after the call leaves the recorded alpha at 0.25, since alpha is captured
  // at draw time.
  SetDrawColor(1, 1, 1, 1);
  ExpectCorners(Last(), {{10, 0}, {0, 0}, {0, 5}, {10, 5}});
  EXPECT_FLOAT_EQ(Last().alpha, 0.25f);
  EXPECT_EQ(picture.scale, 1.0f);
}

class DigitLayoutTest : public SpriteRecordingTest {
 protected:
  void SetUp() override {
    SpriteRecordingTest::SetUp();
    for (int d = 0; d < 10; ++d) {
      digits[d].width = 48;
      digits[d].height = 60;
      set.digits[d] = &digits[d];
    }
    set.pitch = 48;
  }
  // Left edges of the drawn digits, leading digit first, with the digit shown.
  std::vector<std::pair<int, float>> Drawn() {
    std::vector<std::pair<int, float>> out;
    // Each record is inserted at the front, which reverses the draw order so the leading digit
    // comes first. The digit is the texture's index in the digits array.
    for (const DrawRecord& r : RecordedDraws()) out.insert(out.begin(), {int(r.texture - digits), r.x[0]});
    return out;
  }
  Texture digits[10];
  DigitSet set;
};

TEST_F(DigitLayoutTest, CentredNumbersSitAQuarterPitchRightOfX) {
  struct Case {
    int value;
    std::vector<std::pair<int, float>> expected;
  } cases[] = {
      {0, {{0, 500}}},
      {7, {{7, 500}}},
      {12, {{1, 476}, {2, 524}}},
      {100, {{1, 452}, {0, 500}, {0, 548}}},
      {1234567, {{1, 356}, {2, 404}, {3, 452}, {4, 500}, {5, 548}, {6, 596}, {7, 644}}},
  };
  for (const Case& c : cases) {
    ClearRecordedDraws();
    // With width equal to pitch, the row is centred on x plus a quarter pitch: 12 spans 476 to
    // 572, centred on 524 = 512 + 48/4.
    DrawNumberCentred(&set, c.value, 512, 128);
    auto drawn = Drawn();
    ASSERT_EQ(drawn.size(), c.expected.size()) << c.value;
    for (size_t i = 0; i < drawn.size(); ++i) {
      EXPECT_EQ(drawn[i].first, c.expected[i].first) << c.value;
      EXPECT_FLOAT_EQ(drawn[i].second, c.expected[i].second) << c.value;
    }
    // Units first, so each digit covers the one to its right.
    EXPECT_EQ(RecordedDraws().front().texture, &digits[c.value % 10]);
  }
}

TEST_F(DigitLayoutTest, WiderPicturesOverlapAndLeftNumbersStartAtX) {
  for (Texture& t : digits) t.width = 40;
  set.pitch = 38;
  DrawNumberCentred(&set, 5, 512, 128);
  EXPECT_FLOAT_EQ(RecordedDraws()[0].x[0], 500.5f);
  EXPECT_FLOAT_EQ(RecordedDraws()[0].y[0], 128.0f);

  for (Texture& t : digits) t.width = 48;
  set.pitch = 48;
  ClearRecordedDraws();
  // A left-aligned number puts its leading digit exactly at x, keeping the fraction, and each next
  // digit one pitch further right.
  DrawNumberLeft(&set, 12, 692.6667f, 200);
  auto drawn = Drawn();
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_FLOAT_EQ(drawn[0].second, 692.6667f);
  EXPECT_FLOAT_EQ(drawn[1].second, 740.6667f);
}

TEST_F(DigitLayoutTest, TenDigitAndNegativeValuesDrawTheirMagnitude) {
  struct Case {
    int32_t value;
    const char* shown;
  } cases[] = {{2147483647, "2147483647"}, {-2147483647 - 1, "2147483648"}, {-37, "37"}};
  for (const Case& c : cases) {
    ClearRecordedDraws();
    DrawNumberCentred(&set, c.value, 512, 0);
    std::string shown;
    for (auto [digit, left] : Drawn()) shown += char('0' + digit);
    EXPECT_EQ(shown, c.shown) << c.value;
  }
}

}  // namespace
