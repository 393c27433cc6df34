#include "match/sea.h"
#include "scene/sea_drawing.h"

#include <gtest/gtest.h>

#include "match/match.h"

#include <memory>

#include "render/backend.h"
#include "render/texture.h"
#include "match/random.h"
#include "support/scripted_draws.h"

namespace {

class SeaTest : public ::testing::Test, protected ScriptedDraws {
 protected:
  void SetUp() override {
    sea_.width = 64;
    sea_.height = 64;
    water_[0].width = 41;  // odd sizes: halves round down
    water_[0].height = 21;
    water_[1].width = 30;
    water_[1].height = 30;
    for (int i = 0; i < 3; ++i) {
      splash_[i].width = 51 + i;
      splash_[i].height = 40;
    }
    pictures_.sea = &sea_;
    pictures_.water[0] = &water_[0];
    pictures_.water[1] = &water_[1];
    for (int i = 0; i < 3; ++i) pictures_.splash[i] = &splash_[i];
    match_.sea = Sea();
  }
  void TearDown() override {
    StopDrawRecording();
    ClearRecordedDraws();
    match_.random.ClearSource();
    match_.sea = Sea();
  }
  Random& ScriptedGenerator() override { return match_.random; }

  Texture sea_, water_[2], splash_[3];
  SeaPictures pictures_;

  // A fresh match of its own for each test.
  Match match_;
};

TEST_F(SeaTest, SpotsRunTheFiveStepCycleFromEachStartState) {
  // One spot per start state: c = 0, 1, 2.
  Script({10, 20, 0, 30, 40, 1, 50, 60, 2});
  ScatterWaterOverScreen(match_.sea, match_.random);
  ASSERT_EQ(match_.sea.waterSpots.size(), 30u);
  const int expected[3][6] = {
      {-1, -1, 0, 1, 0, -1},  // hidden first
      {0, -1, -1, 0, 1, 0},   // the first picture before the hidden steps
      {1, 0, -1, -1, 0, 1},   // the second picture
  };
  for (int step = 0; step < 6; ++step) {
    for (int s = 0; s < 3; ++s) EXPECT_EQ(match_.sea.waterSpots[s].shown, expected[s][step]) << s << step;
    // Two updates per step: nothing moves until 0.35 s have gone by.
    UpdateSea(match_.sea, 0.2);
    for (int s = 0; s < 3; ++s) EXPECT_EQ(match_.sea.waterSpots[s].shown, expected[s][step]) << s << step;
    UpdateSea(match_.sea, 0.15);
  }
  // A stall advances every spot by one step only.
  EXPECT_EQ(match_.sea.waterSpots[0].shown, -1);
  UpdateSea(match_.sea, 10.0);
  EXPECT_EQ(match_.sea.waterSpots[0].shown, 0);
  EXPECT_DOUBLE_EQ(match_.sea.waterSpots[0].timer, 0.35);
  // A zero step changes nothing.
  UpdateSea(match_.sea, 0.0);
  EXPECT_EQ(match_.sea.waterSpots[0].shown, 0);
  EXPECT_DOUBLE_EQ(match_.sea.waterSpots[0].timer, 0.35);
}

TEST_F(SeaTest, ScatterOverScreenTakesXYThenStateWithinTheView) {
  Script({1023 + 1024 * 5, 767 + 768, 4});
  ScatterWaterOverScreen(match_.sea, match_.random);
  EXPECT_EQ(script_->drawsTaken(), 90u);
  ASSERT_EQ(match_.sea.waterSpots.size(), 30u);
  EXPECT_FLOAT_EQ(match_.sea.waterSpots[0].x, 1023.0f);
  EXPECT_FLOAT_EQ(match_.sea.waterSpots[0].y, 767.0f);
  EXPECT_EQ(match_.sea.waterSpots[0].shown, 0);  // 4 mod 3 = 1
  EXPECT_EQ(match_.sea.waterSpots[0].next, -1);
  EXPECT_DOUBLE_EQ(match_.sea.waterSpots[0].timer, 0.35);
}

TEST_F(SeaTest, ScatterBesideShipPutsFourteenSpotsInTheOpenStrips) {
  // Extremes: every fraction 0, then every fraction 0.999.
  for (int value : {0, 999, 1999}) {
    Script({value});
    ScatterWaterBesideShip(match_.sea, match_.random);
    EXPECT_EQ(script_->drawsTaken(), 42u);
    ASSERT_EQ(match_.sea.waterSpots.size(), 14u);
    for (size_t i = 0; i < match_.sea.waterSpots.size(); ++i) {
      const WaterSpot& s = match_.sea.waterSpots[i];
      if (i % 2 == 0) {
        EXPECT_GE(s.x, 0.0f);
        EXPECT_LT(s.x, 150.0f);
      } else {
        EXPECT_GE(s.x, 873.0f);
        EXPECT_LT(s.x, 1024.0f);
      }
      EXPECT_GE(s.y, 0.0f);
      EXPECT_LT(s.y, 768.0f);
    }
  }
  EXPECT_FLOAT_EQ(match_.sea.waterSpots[0].x, 149.85f);
  EXPECT_FLOAT_EQ(match_.sea.waterSpots[1].x, 0.999f * 151.0f + 873.0f);
  EXPECT_FLOAT_EQ(match_.sea.waterSpots[1].y, 0.999f * 768.0f);

  // Left then right, each x, y, then state.
  Script({500, 250, 2, 100, 1000, 0});
  ScatterWaterBesideShip(match_.sea, match_.random);
  EXPECT_FLOAT_EQ(match_.sea.waterSpots[0].x, 75.0f);
  EXPECT_FLOAT_EQ(match_.sea.waterSpots[0].y, 192.0f);
  EXPECT_EQ(match_.sea.waterSpots[0].shown, 1);
  EXPECT_FLOAT_EQ(match_.sea.waterSpots[1].x, 0.1f * 151.0f + 873.0f);
  EXPECT_FLOAT_EQ(match_.sea.waterSpots[1].y, 0.0f);
  EXPECT_EQ(match_.sea.waterSpots[1].shown, -1);
}

TEST_F(SeaTest, SplashShowsThreePicturesThenLeavesOnePerUpdate) {
  AddSplash(match_.sea, 300.0f, 400.0f);
  AddSplash(match_.sea, 300.0f, 400.0f);
  StartDrawRecording();
  for (int frame = 0; frame < 3; ++frame) {
    ClearRecordedDraws();
    DrawSea(pictures_, match_.sea);
    ASSERT_EQ(RecordedDraws().size(), 3u);  // sea and two splashes
    const DrawRecord& d = RecordedDraws()[1];
    EXPECT_EQ(d.texture, &splash_[frame]);
    EXPECT_FLOAT_EQ(d.x[0], 300.0f - float((51 + frame) / 2));
    EXPECT_FLOAT_EQ(d.y[0], 380.0f);
    UpdateSea(match_.sea, 0.2);
  }
  // Both finished in the same update: one removed now, one in the next.
  EXPECT_EQ(match_.sea.splashes.size(), 1u);
  ClearRecordedDraws();
  DrawSea(pictures_, match_.sea);
  EXPECT_EQ(RecordedDraws().size(), 1u);  // a finished splash is not drawn
  UpdateSea(match_.sea, 0.0);
  EXPECT_TRUE(match_.sea.splashes.empty());
}

TEST_F(SeaTest, DrawsSeaThenVisibleSpotsCentred) {
  Script({10, 20, 0, 30, 40, 1, 50, 60, 2});
  ScatterWaterOverScreen(match_.sea, match_.random);
  StartDrawRecording();
  DrawSea(pictures_, match_.sea);
  const auto& d = RecordedDraws();
  // Sea, then only the spots with a picture: 30 spots, c cycles 0,1,2 from the
  // fourth spot on (the script repeats its last value: c = 2).
  ASSERT_GE(d.size(), 3u);
  EXPECT_EQ(d[0].texture, &sea_);
  EXPECT_FLOAT_EQ(d[0].x[2], 1024.0f);
  EXPECT_FLOAT_EQ(d[0].y[2], 768.0f);
  EXPECT_EQ(d[1].texture, &water_[0]);  // spot 1 shows picture 0
  EXPECT_FLOAT_EQ(d[1].x[0], 30.0f - 20.0f);
  EXPECT_FLOAT_EQ(d[1].y[0], 40.0f - 10.0f);
  EXPECT_EQ(d[2].texture, &water_[1]);  // spot 2 shows picture 1
  EXPECT_FLOAT_EQ(d[2].x[0], 50.0f - 15.0f);
  EXPECT_EQ(d.size(), 1u + 29u);  // only spot 0 is hidden
}

}  // namespace
