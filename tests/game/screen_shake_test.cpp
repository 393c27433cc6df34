#include "game/screen_shake.h"

#include <gtest/gtest.h>

#include <cmath>

#include "shell/random.h"
#include "support/scripted_draws.h"

namespace {

class ScreenShakeTest : public ::testing::Test, protected ScriptedDraws {
 protected:
  void SetUp() override { ResetShake(); }
  void TearDown() override {
    ClearRandomSource();
    ResetShake();
  }
};

TEST_F(ScreenShakeTest, ShakePicksTargetFromDistanceThenAngle) {
  Script({7, 250});  // distance 7, angle 250/1000 of a turn
  ShakeScreen(25.0f, 0.2f);
  EXPECT_EQ(script_->drawsTaken(), 2u);
  EXPECT_FLOAT_EQ(shakeMagnitude, 25.0f);
  EXPECT_FLOAT_EQ(shakeDecay, 0.2f);
  EXPECT_NEAR(shakeTargetX, 0.0f, 1e-5f);
  EXPECT_NEAR(shakeTargetY, 7.0f, 1e-5f);

  // The view heads for it at 20 times the magnitude, per second.
  UpdateShake(0.001);
  EXPECT_FLOAT_EQ(shakeMagnitude, 25.0f - 0.2f * 400.0f * 0.001f);
  EXPECT_NEAR(cameraX, 0.0f, 1e-5f);
  EXPECT_NEAR(cameraY, shakeMagnitude * 20.0f * 0.001f, 1e-5f);
}

TEST_F(ScreenShakeTest, WeakerOrEqualShakeChangesNothing) {
  Script({3, 0});
  ShakeScreen(50.0f, 0.1f);
  size_t draws = script_->drawsTaken();
  float tx = shakeTargetX;
  ShakeScreen(50.0f, 0.9f);
  ShakeScreen(20.0f, 0.5f);
  EXPECT_FLOAT_EQ(shakeMagnitude, 50.0f);
  EXPECT_FLOAT_EQ(shakeDecay, 0.1f);
  EXPECT_FLOAT_EQ(shakeTargetX, tx);
  EXPECT_EQ(script_->drawsTaken(), draws);

  // Once it has decayed a little, the same shake restarts it.
  UpdateShake(0.01);
  ShakeScreen(50.0f, 0.1f);
  EXPECT_FLOAT_EQ(shakeMagnitude, 50.0f);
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
    ResetShake();
    int n = 0;
    SetRandomSource([&n] { return (n++ * 7919) & 0x7fff; });
    ShakeScreen(c.magnitude, c.decay);
    const double step = 0.001;
    int steps = 0;
    while (shakeMagnitude >= 1.0f) {
      UpdateShake(step);
      ++steps;
      ASSERT_LT(steps, 10000);
      // Targets stay within the radius.
      EXPECT_LT(std::hypot(shakeTargetX, shakeTargetY), c.magnitude);
    }
    EXPECT_NEAR(steps * step, c.seconds, 0.0015) << c.magnitude;

    // Then the view returns to the centre at the next target and stays.
    int more = 0;
    while (!(cameraX == 0.0f && cameraY == 0.0f && shakeTargetX == 0.0f &&
             shakeTargetY == 0.0f)) {
      UpdateShake(step);
      ASSERT_LT(++more, 2000) << c.magnitude;
    }
    int drawsBefore = n;
    for (int i = 0; i < 100; ++i) UpdateShake(step);
    EXPECT_EQ(cameraX, 0.0f);
    EXPECT_EQ(cameraY, 0.0f);
    EXPECT_EQ(n, drawsBefore);
  }
}

TEST_F(ScreenShakeTest, ReachingATargetPicksTheNextWhileStrong) {
  Script({10, 0, 5, 500});  // first target (10, 0), then 5 at half a turn
  ShakeScreen(50.0f, 0.1f);
  EXPECT_FLOAT_EQ(shakeTargetX, 10.0f);
  // 0.011 s at about 1000 px/s passes x = 10.
  UpdateShake(0.011);
  EXPECT_EQ(script_->drawsTaken(), 4u);
  EXPECT_NEAR(shakeTargetX, -5.0f, 1e-4f);
  EXPECT_GT(cameraX, 10.0f);
}

TEST_F(ScreenShakeTest, StandsStillOnAZeroTargetAndOnAZeroStep) {
  Script({0, 123});  // distance 0: the target is the view's own (0, 0)
  ShakeScreen(20.0f, 0.5f);
  UpdateShake(0.01);
  EXPECT_EQ(cameraX, 0.0f);
  EXPECT_EQ(cameraY, 0.0f);
  EXPECT_EQ(script_->drawsTaken(), 2u);
  EXPECT_FLOAT_EQ(shakeMagnitude, 18.0f);

  ResetShake();
  Script({9, 0});
  ShakeScreen(20.0f, 0.5f);
  UpdateShake(0.0);
  EXPECT_EQ(cameraX, 0.0f);
  EXPECT_FLOAT_EQ(shakeMagnitude, 20.0f);
  EXPECT_EQ(script_->drawsTaken(), 2u);
}

TEST_F(ScreenShakeTest, LargestShakeKeepsTargetsWithin49Pixels) {
  Script({49, 0});
  ShakeScreen(50.0f, 0.1f);
  EXPECT_FLOAT_EQ(std::hypot(shakeTargetX, shakeTargetY), 49.0f);
  // A draw beyond the radius is reduced by its remainder.
  ResetShake();
  Script({50 + 12, 0});
  ShakeScreen(50.0f, 0.1f);
  EXPECT_FLOAT_EQ(shakeTargetX, 12.0f);
}

TEST_F(ScreenShakeTest, ShakeBelowOnePixelTakesNoDrawAndAimsAtCentre) {
  Script({5, 5});
  ShakeScreen(0.5f, 0.1f);
  EXPECT_EQ(script_->drawsTaken(), 0u);
  EXPECT_EQ(shakeTargetX, 0.0f);
  EXPECT_EQ(shakeTargetY, 0.0f);
}

}  // namespace
