/*
 * Checks the wood fragment burst through its three steps: SpawnWoodFragments fills a match's list
 * from the match's generator, UpdateWoodFragments moves, ages and removes fragments, and
 * DrawWoodFragment draws one from a set of mark pictures. Each test scripts the generator's draws
 * through ScriptedDraws, so every speed, drift and picture choice is known. Draws are recorded so
 * that texture, place and alpha can be checked.
 */
#include "match/wood_fragments.h"
#include "scene/deck_marks_drawing.h"

#include <gtest/gtest.h>

#include "match/match.h"

#include <memory>

#include "render/backend.h"
#include "render/texture.h"
#include "match/random.h"
#include "support/scripted_draws.h"

namespace {

// The fixture owns the match whose generator ScriptedDraws scripts, and three pictures (widths 9,
// 10 and 11, height 5) that marks_ points at.
class WoodFragmentsTest : public ::testing::Test, protected ScriptedDraws {
 protected:
  void SetUp() override {
    for (int i = 0; i < 3; ++i) {
      pictures_[i].width = 9 + i;
      pictures_[i].height = 5;
      marks_.fragments[i] = &pictures_[i];
    }
    match_.woodFragments.clear();
  }
  void TearDown() override {
    // Recording and the scripted source are cleared so neither carries into the next test.
    StopDrawRecording();
    ClearRecordedDraws();
    match_.random.ClearSource();
    match_.woodFragments.clear();
  }
  Random& ScriptedGenerator() override { return match_.random; }

  Texture pictures_[3];
  MarkPictures marks_;

  // A fresh match of its own for each test.
  Match match_;
};

TEST_F(WoodFragmentsTest, BurstDrawsSpeedThenDriftThenPicturePerFragment) {
  // Each fragment takes three draws: speed, drift, then picture. Traced: speed 0 gives vx 100, 499
  // gives 599 and 1250 gives 350. Drift 0, 99 and 50 give vy -150, 147 and 0, three per drift step
  // above -150. Picture draws 0, 2 and 4 pick pictures 0, 2 and 1.
  Script({0, 0, 0, 499, 99, 2, 1000 + 250, 50, 4});
  SpawnWoodFragments(match_.woodFragments, match_.random, 150.0f, 258.0f, 1.0f);
  EXPECT_EQ(script_->drawsTaken(), 90u);
  ASSERT_EQ(match_.woodFragments.size(), 30u);
  const WoodFragment& a = match_.woodFragments[0];
  EXPECT_FLOAT_EQ(a.vx, 100.0f);
  EXPECT_FLOAT_EQ(a.vy, -150.0f);
  EXPECT_EQ(a.picture, 0);
  const WoodFragment& b = match_.woodFragments[1];
  EXPECT_FLOAT_EQ(b.vx, 599.0f);
  EXPECT_FLOAT_EQ(b.vy, 147.0f);
  EXPECT_EQ(b.picture, 2);
  const WoodFragment& c = match_.woodFragments[2];
  EXPECT_FLOAT_EQ(c.vx, 350.0f);
  EXPECT_FLOAT_EQ(c.vy, 0.0f);
  EXPECT_EQ(c.picture, 1);
  for (const WoodFragment& f : match_.woodFragments) {
    EXPECT_FLOAT_EQ(f.x, 150.0f);
    EXPECT_FLOAT_EQ(f.y, 258.0f);
    EXPECT_DOUBLE_EQ(f.life, 1.0);
    EXPECT_DOUBLE_EQ(f.lifeStart, 1.0);
  }

  Script({0, 0, 0});
  // A direction of -1 mirrors the speed, so the same zero draw gives vx -100.
  SpawnWoodFragments(match_.woodFragments, match_.random, 873.0f, 258.0f, -1.0f);
  ASSERT_EQ(match_.woodFragments.size(), 60u);
  EXPECT_FLOAT_EQ(match_.woodFragments[30].vx, -100.0f);
}

TEST_F(WoodFragmentsTest, FlyAndFadeThenLeaveOnePerUpdateUndrawn) {
  Script({200, 10, 1});  // vx 300, vy -120
  SpawnWoodFragments(match_.woodFragments, match_.random, 150.0f, 258.0f, 1.0f);
  // Half a second at vx 300 and vy -120 moves (150, 258) to (300, 198) and leaves half the life,
  // hence alpha 0.5 below.
  UpdateWoodFragments(match_.woodFragments, 0.5);
  EXPECT_FLOAT_EQ(match_.woodFragments[0].x, 300.0f);
  EXPECT_FLOAT_EQ(match_.woodFragments[0].y, 198.0f);

  StartDrawRecording();
  DrawWoodFragment(marks_, match_.woodFragments[0]);
  ASSERT_EQ(RecordedDraws().size(), 1u);
  const DrawRecord& d = RecordedDraws()[0];
  EXPECT_EQ(d.texture, &pictures_[1]);
  EXPECT_FLOAT_EQ(d.alpha, 0.5f);
  EXPECT_FLOAT_EQ(d.x[0], 300.0f - 5.0f);  // width 10, centred
  EXPECT_FLOAT_EQ(d.y[0], 198.0f - 2.0f);  // height 5 halves to 2

  // Exactly 0 life: still listed, drawn fully transparent.
  UpdateWoodFragments(match_.woodFragments, 0.5);
  EXPECT_EQ(match_.woodFragments.size(), 30u);
  ClearRecordedDraws();
  DrawWoodFragment(marks_, match_.woodFragments[0]);
  ASSERT_EQ(RecordedDraws().size(), 1u);
  EXPECT_FLOAT_EQ(RecordedDraws()[0].alpha, 0.0f);

  // All spent in one update; they leave one per update and are never drawn.
  UpdateWoodFragments(match_.woodFragments, 0.01);
  for (int left = 29; left >= 0; --left) {
    EXPECT_EQ(match_.woodFragments.size(), size_t(left));
    ClearRecordedDraws();
    for (const WoodFragment& f : match_.woodFragments) DrawWoodFragment(marks_, f);
    EXPECT_TRUE(RecordedDraws().empty());
    UpdateWoodFragments(match_.woodFragments, 0.0);
  }
  EXPECT_TRUE(match_.woodFragments.empty());

  // The colour is opaque white again afterwards.
  Script({0});
  SpawnWoodFragments(match_.woodFragments, match_.random, 0, 0, 1);
  ClearRecordedDraws();
  DrawWoodFragment(marks_, match_.woodFragments[0]);
  EXPECT_FLOAT_EQ(RecordedDraws()[0].alpha, 1.0f);
}

}  // namespace
