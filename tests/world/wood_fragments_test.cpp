/*
 * Tests the wood-splinter bursts through a scripted random source and recorded draws: a burst adds
 * thirty fragments, update moves and ages them, and each draw renders one centred, faded picture.
 * The fixture gives the three pictures different widths and resets the shared fragment list before
 * and after each test, so counts start from zero.
 */
#include "world/wood_fragments.h"

#include <gtest/gtest.h>

#include <memory>

#include "render/backend.h"
#include "render/texture.h"
#include "shell/random.h"
#include "support/scripted_draws.h"

namespace {

class WoodFragmentsTest : public ::testing::Test, protected ScriptedDraws {
 protected:
  void SetUp() override {
    for (int i = 0; i < 3; ++i) {
      pictures_[i].width = 9 + i;
      pictures_[i].height = 5;
      woodFragmentPictures[i] = &pictures_[i];
    }
    ResetWoodFragments();
  }
  void TearDown() override {
    StopDrawRecording();
    ClearRecordedDraws();
    ClearRandomSource();
    ResetWoodFragments();
    // The global picture slots point into this fixture's textures, which die with it, so they are
    // cleared for the next test.
    for (auto& p : woodFragmentPictures) p = nullptr;
  }

  Texture pictures_[3];
};

TEST_F(WoodFragmentsTest, BurstDrawsSpeedThenDriftThenPicturePerFragment) {
  // Each fragment takes three draws, speed then drift then picture (90 for 30). For the second
  // fragment, 499 gives vx 100+499=599, 99 gives vy -150+3·99=147 and 2 picks picture 2; the third
  // shows larger draws wrap, 1250 giving 350 and 4 giving picture 1.
  Script({0, 0, 0, 499, 99, 2, 1000 + 250, 50, 4});
  SpawnWoodFragments(150.0f, 258.0f, 1.0f);
  EXPECT_EQ(script_->drawsTaken(), 90u);
  ASSERT_EQ(woodFragments.size(), 30u);
  const WoodFragment& a = *woodFragments[0];
  EXPECT_FLOAT_EQ(a.vx, 100.0f);
  EXPECT_FLOAT_EQ(a.vy, -150.0f);
  EXPECT_EQ(a.picture, 0);
  const WoodFragment& b = *woodFragments[1];
  EXPECT_FLOAT_EQ(b.vx, 599.0f);
  EXPECT_FLOAT_EQ(b.vy, 147.0f);
  EXPECT_EQ(b.picture, 2);
  const WoodFragment& c = *woodFragments[2];
  EXPECT_FLOAT_EQ(c.vx, 350.0f);
  EXPECT_FLOAT_EQ(c.vy, 0.0f);
  EXPECT_EQ(c.picture, 1);
  for (const WoodFragment* f : woodFragments) {
    EXPECT_FLOAT_EQ(f->x, 150.0f);
    EXPECT_FLOAT_EQ(f->y, 258.0f);
    EXPECT_DOUBLE_EQ(f->life, 1.0);
    EXPECT_DOUBLE_EQ(f->lifeStart, 1.0);
  }

  Script({0, 0, 0});
  // A direction of -1 mirrors the speed: the same zero draws give -100 instead of 100.
  SpawnWoodFragments(873.0f, 258.0f, -1.0f);
  ASSERT_EQ(woodFragments.size(), 60u);
  EXPECT_FLOAT_EQ(woodFragments[30]->vx, -100.0f);
}

TEST_F(WoodFragmentsTest, FlyAndFadeThenLeaveOnePerUpdateUndrawn) {
  Script({200, 10, 1});  // vx 300, vy -120
  SpawnWoodFragments(150.0f, 258.0f, 1.0f);
  // Half of the one-second life: x 150+300·0.5=300, y 258-120·0.5=198, alpha 0.5.
  UpdateWoodFragments(0.5);
  EXPECT_FLOAT_EQ(woodFragments[0]->x, 300.0f);
  EXPECT_FLOAT_EQ(woodFragments[0]->y, 198.0f);

  StartDrawRecording();
  DrawWoodFragment(*woodFragments[0]);
  ASSERT_EQ(RecordedDraws().size(), 1u);
  const DrawRecord& d = RecordedDraws()[0];
  EXPECT_EQ(d.texture, &pictures_[1]);
  EXPECT_FLOAT_EQ(d.alpha, 0.5f);
  EXPECT_FLOAT_EQ(d.x[0], 300.0f - 5.0f);  // width 10, centred
  EXPECT_FLOAT_EQ(d.y[0], 198.0f - 2.0f);  // height 5 halves to 2

  // Exactly 0 life: still listed, drawn fully transparent.
  UpdateWoodFragments(0.5);
  EXPECT_EQ(woodFragments.size(), 30u);
  ClearRecordedDraws();
  DrawWoodFragment(*woodFragments[0]);
  ASSERT_EQ(RecordedDraws().size(), 1u);
  EXPECT_FLOAT_EQ(RecordedDraws()[0].alpha, 0.0f);

  // All spent in one update; they leave one per update and are never drawn.
  UpdateWoodFragments(0.01);
  for (int left = 29; left >= 0; --left) {
    EXPECT_EQ(woodFragments.size(), size_t(left));
    ClearRecordedDraws();
    for (const WoodFragment* f : woodFragments) DrawWoodFragment(*f);
    EXPECT_TRUE(RecordedDraws().empty());
    // A zero step still removes one spent fragment.
    UpdateWoodFragments(0.0);
  }
  EXPECT_TRUE(woodFragments.empty());

  // The colour is opaque white again afterwards.
  Script({0});
  SpawnWoodFragments(0, 0, 1);
  ClearRecordedDraws();
  DrawWoodFragment(*woodFragments[0]);
  EXPECT_FLOAT_EQ(RecordedDraws()[0].alpha, 1.0f);
}

}  // namespace
