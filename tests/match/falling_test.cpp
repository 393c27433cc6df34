// Leaving the deck, dropping, landing, and sinking into the sea.

#include "character_test_base.h"
#include "match/collisions.h"
#include "scene/death_circle_drawing.h"
#include "shell/audio.h"
#include "match/sea.h"
#include "scene/sea_drawing.h"

namespace {

constexpr double kStep = 1.0 / 60.0;

using FallingTest = CharacterTest;

TEST_F(FallingTest, DeckEdgeIsOnTheDeckButAnAirborneFigureThereCannotLand) {
  ParkPlayer(150.0f, 300.0f);  // the left edge at roll 0
  player_->DeckAndFallStep(GameMatch(), kStep);
  EXPECT_FALSE(player_->airborne);
  player_->x = 149.99f;
  player_->DeckAndFallStep(GameMatch(), kStep);
  EXPECT_TRUE(player_->airborne);
  player_->x = 150.0f;
  player_->DeckAndFallStep(GameMatch(), kStep);
  EXPECT_TRUE(player_->airborne);  // not strictly inside the span
  player_->x = 150.01f;
  player_->DeckAndFallStep(GameMatch(), kStep);
  EXPECT_FALSE(player_->airborne);
  EXPECT_EQ(player_->z, 0.0f);
  EXPECT_EQ(player_->vz, 0.0f);
}

// Timings of a continuous drop: fine steps.
constexpr double kFineStep = 0.001;

TEST_F(FallingTest, WalkingOffTheDeckSinksAfterAboutSixTenthsOfASecond) {
  ParkPlayer(151.0f, 300.0f);
  player_->vx = -120.0f;
  player_->stunTimer = 5.0;  // slides straight on
  int steps = 0;
  bool wasAirborne = false;
  while (!player_->fallen && steps < 2000) {
    player_->Update(GameMatch(), ReadPlayerControls(), kFineStep);
    if (player_->airborne && !wasAirborne) {
      wasAirborne = true;
      steps = 0;
    }
    ++steps;
  }
  ASSERT_TRUE(player_->fallen);
  EXPECT_NEAR(steps * kFineStep, 0.62, 0.01);
  EXPECT_EQ(player_->vx, -120.0f);  // it keeps its sideways speed while it drops
  // The fall splashes where the figure is, sounds once and closes the circle.
  ASSERT_EQ(GameMatch().sea.splashes.size(), 1u);
  EXPECT_EQ(GameMatch().sea.splashes[0].x, player_->x);
  EXPECT_EQ(GameMatch().sea.splashes[0].y, player_->y);
  EXPECT_EQ(GameMatch().happened.splashes, 1);
  EXPECT_TRUE(GameMatch().circle.closing);
  EXPECT_EQ(GameMatch().circle.scale, GameMatch().circle.fullScale);
  EXPECT_EQ(GameMatch().circle.x, player_->x);
  EXPECT_EQ(GameMatch().circle.y, player_->y);

  // Sunk for good: no more gravity, splashes or sounds.
  float vz = player_->vz;
  for (int i = 0; i < 30; ++i) player_->Update(GameMatch(), ReadPlayerControls(), kStep);
  EXPECT_EQ(player_->vz, vz);
  EXPECT_LT(player_->z, -80.0f);
  EXPECT_EQ(GameMatch().happened.splashes, 1);
  EXPECT_EQ(GameMatch().sea.splashes.size(), 1u);
}

TEST_F(FallingTest, ThrownFigureLandsAboutHalfASecondLater) {
  ParkPlayer(400.0f, 300.0f);
  player_->Knock(3.0f, 0.0f, 0.0f);
  player_->vz = 100.0f;
  int steps = 0;
  do {
    player_->Update(GameMatch(), ReadPlayerControls(), kFineStep);
    ++steps;
  } while (player_->airborne && steps < 1000);
  EXPECT_NEAR(steps * kFineStep, 0.48, 0.01);
  EXPECT_EQ(player_->z, 0.0f);
  EXPECT_FALSE(player_->fallen);
}

TEST_F(FallingTest, SinkingFigureBackInsideTheSpanLandsAtOnce) {
  ParkPlayer(145.0f, 300.0f);
  player_->airborne = true;
  player_->z = -40.0f;
  player_->vz = -200.0f;
  player_->x = 200.0f;  // pushed back, say
  player_->DeckAndFallStep(GameMatch(), kStep);
  EXPECT_FALSE(player_->airborne);
  EXPECT_EQ(player_->z, 0.0f);
}

TEST_F(FallingTest, SunkenEnemyDoesNotComeBackOnDeck) {
  ParkPlayer();
  Enemy* enemy = PlaceEnemy(0, 140.0f, 300.0f);
  enemy->airborne = true;
  enemy->z = -81.0f;
  enemy->DeckAndFallStep(GameMatch(), kStep);
  ASSERT_TRUE(enemy->fallen);
  EXPECT_FALSE(GameMatch().circle.closing);  // only the player's fall closes the circle
  enemy->x = 300.0f;  // the span widened or a collision pushed it back
  enemy->DeckAndFallStep(GameMatch(), kStep);
  EXPECT_TRUE(enemy->airborne);
  EXPECT_LT(enemy->z, -80.0f);
}

TEST_F(FallingTest, RollingShipNarrowsTheSpan) {
  screen_->match.ship.roll = 100.0f;  // squeeze 0.95: left edge 168.1
  ParkPlayer(160.0f, 300.0f);
  player_->DeckAndFallStep(GameMatch(), kStep);
  EXPECT_TRUE(player_->airborne);
}

}  // namespace
