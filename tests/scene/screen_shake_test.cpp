/*
 * Tests of the screen shake kept on a match. Start picks a target from two draws of the match's
 * generator: a distance, then an angle in thousandths of a turn. Update shrinks the magnitude by
 * decay × 400 per second and moves the view toward the target at 20 times the magnitude per
 * second. A weaker or equal Start is ignored, and reaching a target draws the next one. Once the
 * magnitude is below 1, the view settles at the centre and takes no more draws.
 */
#include "scene/screen_shake.h"
#include "match/match.h"

#include <gtest/gtest.h>

#include "match/match.h"

#include <cmath>

#include "match/random.h"
#include "support/scripted_draws.h"

namespace {

class ScreenShakeTest : public ::testing::Test, protected ScriptedDraws {
 protected:
  void SetUp() override { match_.shake = Shake(); }
  // Clears any source a test set on the generator, such as the counting one in the lengths test,
  // so it cannot carry over into the next test.
  void TearDown() override {
    match_.random.ClearSource();
    match_.shake = Shake();
  }
  // Hands ScriptedDraws the match's own generator, so Script() decides what Start and Update draw
  // and drawsTaken() counts those draws.
  Random& ScriptedGenerator() override { return match_.random; }

  // A fresh match of its own for each test.
  Match match_;
};

TEST_F(ScreenShakeTest, ShakePicksTargetFromDistanceThenAngle) {
  Script({7, 250});  // distance 7, angle 250/1000 of a turn
  match_.shake.Start(match_.random, 25.0f, 0.2f);
  EXPECT_EQ(script_->drawsTaken(), 2u);
  EXPECT_FLOAT_EQ(match_.shake.magnitude, 25.0f);
  EXPECT_FLOAT_EQ(match_.shake.decay, 0.2f);
  EXPECT_NEAR(match_.shake.targetX, 0.0f, 1e-5f);
  EXPECT_NEAR(match_.shake.targetY, 7.0f, 1e-5f);

  // The view heads for it at 20 times the magnitude, per second.
  match_.shake.Update(match_.random, 0.001);
  // With decay 0.2 the magnitude loses 0.2 × 400 × 0.001 = 0.08, down to 24.92, and the expected
  // move uses that reduced value.
  EXPECT_FLOAT_EQ(match_.shake.magnitude, 25.0f - 0.2f * 400.0f * 0.001f);
  EXPECT_NEAR(match_.shake.cameraX, 0.0f, 1e-5f);
  EXPECT_NEAR(match_.shake.cameraY, match_.shake.magnitude * 20.0f * 0.001f, 1e-5f);
}

TEST_F(ScreenShakeTest, WeakerOrEqualShakeChangesNothing) {
  Script({3, 0});
  match_.shake.Start(match_.random, 50.0f, 0.1f);
  size_t draws = script_->drawsTaken();
  float tx = match_.shake.targetX;
  match_.shake.Start(match_.random, 50.0f, 0.9f);
  match_.shake.Start(match_.random, 20.0f, 0.5f);
  EXPECT_FLOAT_EQ(match_.shake.magnitude, 50.0f);
  EXPECT_FLOAT_EQ(match_.shake.decay, 0.1f);
  EXPECT_FLOAT_EQ(match_.shake.targetX, tx);
  EXPECT_EQ(script_->drawsTaken(), draws);

  // Once it has decayed a little, the same shake restarts it.
  match_.shake.Update(match_.random, 0.01);
  // After 0.01 s the magnitude is 50 − 0.1 × 400 × 0.01 = 49.6, so a shake of 50 is now the
  // stronger one and draws a new target.
  match_.shake.Start(match_.random, 50.0f, 0.1f);
  EXPECT_FLOAT_EQ(match_.shake.magnitude, 50.0f);
  EXPECT_GT(script_->drawsTaken(), draws);
}

TEST_F(ScreenShakeTest, ShakeLengthsOfTheGamesFourShakes) {
  struct Case {
    float magnitude, decay, seconds;
  };
  // Counted until the magnitude drops below 1.
  const Case cases[] = {{20, 0.5f, 0.095f}, {26, 0.4f, 0.15625f}, {25, 0.2f, 0.3f},
                        {50, 0.1f, 1.225f}};
  // Each length is the drop to below 1 at decay × 400 per second: 50 at 0.1 loses 40 a second and
  // needs 49 / 40 = 1.225 s.
  for (const Case& c : cases) {
    match_.shake = Shake();
    int n = 0;
    // A counting source gives varied draws, and n later shows that a settled shake takes none.
    match_.random.SetSource([&n] { return (n++ * 7919) & 0x7fff; });
    match_.shake.Start(match_.random, c.magnitude, c.decay);
    const double step = 0.001;
    int steps = 0;
    while (match_.shake.magnitude >= 1.0f) {
      match_.shake.Update(match_.random, step);
      ++steps;
      ASSERT_LT(steps, 10000);
      // Targets stay within the radius.
      EXPECT_LT(std::hypot(match_.shake.targetX, match_.shake.targetY), c.magnitude);
    }
    EXPECT_NEAR(steps * step, c.seconds, 0.0015) << c.magnitude;

    // Then the view returns to the centre at the next target and stays.
    int more = 0;
    while (!(match_.shake.cameraX == 0.0f && match_.shake.cameraY == 0.0f && match_.shake.targetX == 0.0f &&
             match_.shake.targetY == 0.0f)) {
      match_.shake.Update(match_.random, step);
      ASSERT_LT(++more, 2000) << c.magnitude;
    }
    int drawsBefore = n;
    for (int i = 0; i < 100; ++i) match_.shake.Update(match_.random, step);
    EXPECT_EQ(match_.shake.cameraX, 0.0f);
    EXPECT_EQ(match_.shake.cameraY, 0.0f);
    EXPECT_EQ(n, drawsBefore);
  }
}

TEST_F(ScreenShakeTest, ReachingATargetPicksTheNextWhileStrong) {
  Script({10, 0, 5, 500});  // first target (10, 0), then 5 at half a turn
  match_.shake.Start(match_.random, 50.0f, 0.1f);
  EXPECT_FLOAT_EQ(match_.shake.targetX, 10.0f);
  // 0.011 s at about 1000 px/s passes x = 10.
  match_.shake.Update(match_.random, 0.011);
  // Two draws for the first target and two for the next one, taken when the view passed x = 10.
  EXPECT_EQ(script_->drawsTaken(), 4u);
  EXPECT_NEAR(match_.shake.targetX, -5.0f, 1e-4f);
  EXPECT_GT(match_.shake.cameraX, 10.0f);
}

TEST_F(ScreenShakeTest, StandsStillOnAZeroTargetAndOnAZeroStep) {
  Script({0, 123});  // distance 0: the target is the view's own (0, 0)
  match_.shake.Start(match_.random, 20.0f, 0.5f);
  match_.shake.Update(match_.random, 0.01);
  EXPECT_EQ(match_.shake.cameraX, 0.0f);
  EXPECT_EQ(match_.shake.cameraY, 0.0f);
  EXPECT_EQ(script_->drawsTaken(), 2u);
  // 20 − 0.5 × 400 × 0.01 = 18: the magnitude decays even though the view does not move.
  EXPECT_FLOAT_EQ(match_.shake.magnitude, 18.0f);

  match_.shake = Shake();
  Script({9, 0});
  match_.shake.Start(match_.random, 20.0f, 0.5f);
  match_.shake.Update(match_.random, 0.0);
  EXPECT_EQ(match_.shake.cameraX, 0.0f);
  EXPECT_FLOAT_EQ(match_.shake.magnitude, 20.0f);
  EXPECT_EQ(script_->drawsTaken(), 2u);
}

TEST_F(ScreenShakeTest, LargestShakeKeepsTargetsWithin49Pixels) {
  Script({49, 0});
  match_.shake.Start(match_.random, 50.0f, 0.1f);
  EXPECT_FLOAT_EQ(std::hypot(match_.shake.targetX, match_.shake.targetY), 49.0f);
  // A draw beyond the radius is reduced by its remainder.
  match_.shake = Shake();
  // A draw of 62 against a magnitude of 50 leaves 12.
  Script({50 + 12, 0});
  match_.shake.Start(match_.random, 50.0f, 0.1f);
  EXPECT_FLOAT_EQ(match_.shake.targetX, 12.0f);
}

TEST_F(ScreenShakeTest, ShakeBelowOnePixelTakesNoDrawAndAimsAtCentre) {
  Script({5, 5});
  match_.shake.Start(match_.random, 0.5f, 0.1f);
  EXPECT_EQ(script_->drawsTaken(), 0u);
  EXPECT_EQ(match_.shake.targetX, 0.0f);
  EXPECT_EQ(match_.shake.targetY, 0.0f);
}

}  // namespace
