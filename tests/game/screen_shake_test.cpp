#include "game/screen_shake.h"
#include "match/match.h"

#include <gtest/gtest.h>

#include "match/match.h"
#include "support/game_fixture.h"

#include <cmath>

#include "match/random.h"

namespace {

class ScreenShakeTest : public ::testing::Test {
 protected:
  void SetUp() override { GameMatch().shake = Shake(); }
  void TearDown() override {
    GameMatch().random.ClearSource();
    GameMatch().shake = Shake();
  }
  void Script(std::vector<int> values) {
    script_ = std::make_shared<ScriptedRandom>(std::move(values));
    auto s = script_;
    GameMatch().random.SetSource([s] { return s->Next(); });
  }
  std::shared_ptr<ScriptedRandom> script_;
};

TEST_F(ScreenShakeTest, ShakePicksTargetFromDistanceThenAngle) {
  Script({7, 250});  // distance 7, angle 250/1000 of a turn
  GameMatch().shake.Start(GameMatch().random, 25.0f, 0.2f);
  EXPECT_EQ(script_->drawsTaken(), 2u);
  EXPECT_FLOAT_EQ(GameMatch().shake.magnitude, 25.0f);
  EXPECT_FLOAT_EQ(GameMatch().shake.decay, 0.2f);
  EXPECT_NEAR(GameMatch().shake.targetX, 0.0f, 1e-5f);
  EXPECT_NEAR(GameMatch().shake.targetY, 7.0f, 1e-5f);

  // The view heads for it at 20 times the magnitude, per second.
  GameMatch().shake.Update(GameMatch().random, 0.001);
  EXPECT_FLOAT_EQ(GameMatch().shake.magnitude, 25.0f - 0.2f * 400.0f * 0.001f);
  EXPECT_NEAR(GameMatch().shake.cameraX, 0.0f, 1e-5f);
  EXPECT_NEAR(GameMatch().shake.cameraY, GameMatch().shake.magnitude * 20.0f * 0.001f, 1e-5f);
}

TEST_F(ScreenShakeTest, WeakerOrEqualShakeChangesNothing) {
  Script({3, 0});
  GameMatch().shake.Start(GameMatch().random, 50.0f, 0.1f);
  size_t draws = script_->drawsTaken();
  float tx = GameMatch().shake.targetX;
  GameMatch().shake.Start(GameMatch().random, 50.0f, 0.9f);
  GameMatch().shake.Start(GameMatch().random, 20.0f, 0.5f);
  EXPECT_FLOAT_EQ(GameMatch().shake.magnitude, 50.0f);
  EXPECT_FLOAT_EQ(GameMatch().shake.decay, 0.1f);
  EXPECT_FLOAT_EQ(GameMatch().shake.targetX, tx);
  EXPECT_EQ(script_->drawsTaken(), draws);

  // Once it has decayed a little, the same shake restarts it.
  GameMatch().shake.Update(GameMatch().random, 0.01);
  GameMatch().shake.Start(GameMatch().random, 50.0f, 0.1f);
  EXPECT_FLOAT_EQ(GameMatch().shake.magnitude, 50.0f);
  EXPECT_GT(script_->drawsTaken(), draws);
}

TEST_F(ScreenShakeTest, ShakeLengthsOfTheGamesFourShakes) {
  struct Case {
    float magnitude, decay, seconds;
  };
  // Counted until the magnitude drops below 1.
  const Case cases[] = {{20, 0.5f, 0.095f}, {26, 0.4f, 0.15625f}, {25, 0.2f, 0.3f},
                        {50, 0.1f, 1.225f}};
  for (const Case& c : cases) {
    GameMatch().shake = Shake();
    int n = 0;
    GameMatch().random.SetSource([&n] { return (n++ * 7919) & 0x7fff; });
    GameMatch().shake.Start(GameMatch().random, c.magnitude, c.decay);
    const double step = 0.001;
    int steps = 0;
    while (GameMatch().shake.magnitude >= 1.0f) {
      GameMatch().shake.Update(GameMatch().random, step);
      ++steps;
      ASSERT_LT(steps, 10000);
      // Targets stay within the radius.
      EXPECT_LT(std::hypot(GameMatch().shake.targetX, GameMatch().shake.targetY), c.magnitude);
    }
    EXPECT_NEAR(steps * step, c.seconds, 0.0015) << c.magnitude;

    // Then the view returns to the centre at the next target and stays.
    int more = 0;
    while (!(GameMatch().shake.cameraX == 0.0f && GameMatch().shake.cameraY == 0.0f && GameMatch().shake.targetX == 0.0f &&
             GameMatch().shake.targetY == 0.0f)) {
      GameMatch().shake.Update(GameMatch().random, step);
      ASSERT_LT(++more, 2000) << c.magnitude;
    }
    int drawsBefore = n;
    for (int i = 0; i < 100; ++i) GameMatch().shake.Update(GameMatch().random, step);
    EXPECT_EQ(GameMatch().shake.cameraX, 0.0f);
    EXPECT_EQ(GameMatch().shake.cameraY, 0.0f);
    EXPECT_EQ(n, drawsBefore);
  }
}

TEST_F(ScreenShakeTest, ReachingATargetPicksTheNextWhileStrong) {
  Script({10, 0, 5, 500});  // first target (10, 0), then 5 at half a turn
  GameMatch().shake.Start(GameMatch().random, 50.0f, 0.1f);
  EXPECT_FLOAT_EQ(GameMatch().shake.targetX, 10.0f);
  // 0.011 s at about 1000 px/s passes x = 10.
  GameMatch().shake.Update(GameMatch().random, 0.011);
  EXPECT_EQ(script_->drawsTaken(), 4u);
  EXPECT_NEAR(GameMatch().shake.targetX, -5.0f, 1e-4f);
  EXPECT_GT(GameMatch().shake.cameraX, 10.0f);
}

TEST_F(ScreenShakeTest, StandsStillOnAZeroTargetAndOnAZeroStep) {
  Script({0, 123});  // distance 0: the target is the view's own (0, 0)
  GameMatch().shake.Start(GameMatch().random, 20.0f, 0.5f);
  GameMatch().shake.Update(GameMatch().random, 0.01);
  EXPECT_EQ(GameMatch().shake.cameraX, 0.0f);
  EXPECT_EQ(GameMatch().shake.cameraY, 0.0f);
  EXPECT_EQ(script_->drawsTaken(), 2u);
  EXPECT_FLOAT_EQ(GameMatch().shake.magnitude, 18.0f);

  GameMatch().shake = Shake();
  Script({9, 0});
  GameMatch().shake.Start(GameMatch().random, 20.0f, 0.5f);
  GameMatch().shake.Update(GameMatch().random, 0.0);
  EXPECT_EQ(GameMatch().shake.cameraX, 0.0f);
  EXPECT_FLOAT_EQ(GameMatch().shake.magnitude, 20.0f);
  EXPECT_EQ(script_->drawsTaken(), 2u);
}

TEST_F(ScreenShakeTest, LargestShakeKeepsTargetsWithin49Pixels) {
  Script({49, 0});
  GameMatch().shake.Start(GameMatch().random, 50.0f, 0.1f);
  EXPECT_FLOAT_EQ(std::hypot(GameMatch().shake.targetX, GameMatch().shake.targetY), 49.0f);
  // A draw beyond the radius is reduced by its remainder.
  GameMatch().shake = Shake();
  Script({50 + 12, 0});
  GameMatch().shake.Start(GameMatch().random, 50.0f, 0.1f);
  EXPECT_FLOAT_EQ(GameMatch().shake.targetX, 12.0f);
}

TEST_F(ScreenShakeTest, ShakeBelowOnePixelTakesNoDrawAndAimsAtCentre) {
  Script({5, 5});
  GameMatch().shake.Start(GameMatch().random, 0.5f, 0.1f);
  EXPECT_EQ(script_->drawsTaken(), 0u);
  EXPECT_EQ(GameMatch().shake.targetX, 0.0f);
  EXPECT_EQ(GameMatch().shake.targetY, 0.0f);
}

}  // namespace
