/*
 * Checks the death circle's drawing and timing against recorded draws rather than a real window.
 * The fixture gives two bare textures of fixed size (the circle 200 by 100, the black 4 by 4), a
 * fresh match whose circle is drawn, and a shade; recording starts in SetUp and is stopped and
 * cleared in TearDown, which also puts the circle and shade back to their defaults. Each test sets
 * the circle's scale, closing flag and place and the shade's darkness and fade floor, then calls
 * DrawDeathCircle or Update and checks the draws or the values.
 */
#include "scene/death_circle_drawing.h"

#include <gtest/gtest.h>

#include "match/match.h"

#include "render/backend.h"
#include "render/sprite.h"
#include "render/texture.h"

namespace {

class DeathCircleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    circle_.width = 200;
    circle_.height = 100;
    black_.width = 4;
    black_.height = 4;
    match_.circle = DeathCircle(); shade_ = CircleShade();
    StartDrawRecording();
  }
  void TearDown() override {
    StopDrawRecording();
    ClearRecordedDraws();
    match_.circle = DeathCircle(); shade_ = CircleShade();
  }

  struct Box {
    float left, right, top, bottom;
  };
  static Box BoxOf(const DrawRecord& r) { return {r.x[0], r.x[2], r.y[0], r.y[2]}; }

  Texture circle_;
  Texture black_;
  // Built from the two texture members, so draws can be matched to them by address.
  const CirclePictures pictures_{&circle_, &black_};
  CircleShade shade_;

  // A fresh match of its own for each test.
  Match match_;
};

// The expected 0.4725 is 0.63 × (1 − 0.5²): darkness times one minus the square of half the scale.
TEST_F(DeathCircleTest, HalfClosedDrawsCircleAndFourBandsAtThreeQuarterDarkness) {
  match_.circle.Close(300.0f, 400.0f);
  match_.circle.scale = 1.0f;  // p = 0.5
  shade_.darkness = 0.63f;
  DrawDeathCircle(pictures_, shade_, match_.circle);

  const auto& draws = RecordedDraws();
  // One circle picture first, then four black bands that fill the view out to 128 pixels past each
  // edge of the 1024 by 768 view.
  ASSERT_EQ(draws.size(), 5u);
  EXPECT_EQ(draws[0].texture, &circle_);
  for (int i = 1; i < 5; ++i) EXPECT_EQ(draws[i].texture, &black_);
  for (const DrawRecord& d : draws) {
    EXPECT_EQ(d.kind, DrawKind::Stretched);
    EXPECT_NEAR(d.alpha, 0.4725f, 1e-6f);
  }

  // The picture at scale 1 is 200 by 100 about (300, 400).
  const Box expected[5] = {
      {200, 400, 350, 450},     // circle
      {-128, 1152, -128, 350},  // top band
      {-128, 200, 350, 450},    // left band
      {-128, 1152, 450, 896},   // bottom band
      {400, 1152, 350, 450},    // right band
  };
  for (int i = 0; i < 5; ++i) {
    Box b = BoxOf(draws[i]);
    EXPECT_FLOAT_EQ(b.left, expected[i].left) << i;
    EXPECT_FLOAT_EQ(b.right, expected[i].right) << i;
    EXPECT_FLOAT_EQ(b.top, expected[i].top) << i;
    EXPECT_FLOAT_EQ(b.bottom, expected[i].bottom) << i;
  }

  // The colour is put back to opaque white for whatever is drawn next.
  DrawSprite(&black_, 0, 0, 0, 0, 0);
  EXPECT_FLOAT_EQ(RecordedDraws().back().alpha, 1.0f);
}

// Each alpha is the larger of the fade floor and darkness × (1 − (scale/2)²); scale 1.5 gives 1 −
// 0.5625 = 0.4375.
TEST_F(DeathCircleTest, OpacityFollowsClosedFractionAndFadeFloor) {
  struct Case {
    bool closing;
    float scale, darkness, minAlpha, alpha;
  };
  const Case cases[] = {
      {true, 0.0f, 0.63f, 0.0f, 0.63f},   // closed
      {false, 0.0f, 0.63f, 1.0f, 1.0f},   // a game started from the menu: black
      {false, 1.0f, 0.63f, 0.9f, 0.9f},   // the floor wins over 0.4725
      {false, 1.5f, 1.0f, 0.0f, 0.4375f}, // p = 0.25
  };
  for (const Case& c : cases) {
    ClearRecordedDraws();
    match_.circle.closing = c.closing;
    match_.circle.scale = c.scale;
    shade_.darkness = c.darkness;
    shade_.minAlpha = c.minAlpha;
    DrawDeathCircle(pictures_, shade_, match_.circle);
    ASSERT_EQ(RecordedDraws().size(), 5u);
    EXPECT_NEAR(RecordedDraws()[0].alpha, c.alpha, 1e-6f) << c.scale << " " << c.minAlpha;
  }
}

TEST_F(DeathCircleTest, FullyOpenDrawsNothingButClosingFromFullDoes) {
  // The default circle is fully open and not closing, so nothing is drawn.
  DrawDeathCircle(pictures_, shade_, match_.circle);
  EXPECT_TRUE(RecordedDraws().empty());
  match_.circle.Close(512.0f, 150.0f);
  DrawDeathCircle(pictures_, shade_, match_.circle);
  // Just closed: p = 0, fully transparent but drawn.
  ASSERT_EQ(RecordedDraws().size(), 5u);
  EXPECT_FLOAT_EQ(RecordedDraws()[0].alpha, 0.0f);
}

TEST_F(DeathCircleTest, OpensInAboutOnePointFiveFourSecondsAndRestsOnTheClampingUpdate) {
  match_.circle.scale = 0.0f;
  match_.circle.closing = false;
  EXPECT_FALSE(match_.circle.AtRest());
  int updates = 0;
  while (!match_.circle.AtRest()) {
    match_.circle.Update(0.01);
    shade_.Update(0.01);
    ++updates;
    ASSERT_LT(updates, 1000);
  }
  // The scale rises 1.3 a second from 0 to 2; after 153 steps it is 1.989, and the 154th clamps it
  // at 2.
  EXPECT_EQ(updates, 154);  // 2.0 / 1.3 = 1.538 s
  EXPECT_FLOAT_EQ(match_.circle.scale, 2.0f);
  // Darkness settled on its target; it never passes it.
  EXPECT_FLOAT_EQ(shade_.darkness, 0.63f);

  match_.circle.Close(100.0f, 200.0f);
  EXPECT_FALSE(match_.circle.AtRest());
  // Five seconds is far more than closing needs, so the scale stops at 0 and no further.
  match_.circle.Update(5.0);  // a stall clamps at closed
  EXPECT_FLOAT_EQ(match_.circle.scale, 0.0f);
  EXPECT_TRUE(match_.circle.AtRest());
  EXPECT_FLOAT_EQ(match_.circle.x, 100.0f);
  EXPECT_FLOAT_EQ(match_.circle.y, 200.0f);
}

TEST_F(DeathCircleTest, DarknessAndFadeFloorMoveByTheStepAndStopAtTheirBounds) {
  // The expected values show darkness raised to the fade floor, then both falling by one per
  // second, darkness stopping at 0.63 and the floor at 0.
  shade_.minAlpha = 1.0f;
  shade_.Update(0.0);
  EXPECT_FLOAT_EQ(shade_.minAlpha, 1.0f);
  EXPECT_FLOAT_EQ(shade_.darkness, 1.0f);

  shade_.Update(0.25);
  EXPECT_FLOAT_EQ(shade_.minAlpha, 0.75f);
  EXPECT_FLOAT_EQ(shade_.darkness, 0.75f);
  shade_.Update(0.25);
  EXPECT_FLOAT_EQ(shade_.minAlpha, 0.5f);
  EXPECT_FLOAT_EQ(shade_.darkness, 0.63f);
  shade_.Update(1.0);
  EXPECT_FLOAT_EQ(shade_.minAlpha, 0.0f);

  // Darkness below its target rises to it.
  shade_.darkness = 0.5f;
  shade_.Update(0.1);
  EXPECT_FLOAT_EQ(shade_.darkness, 0.6f);
  shade_.Update(0.1);
  EXPECT_FLOAT_EQ(shade_.darkness, 0.63f);
}

}  // namespace
