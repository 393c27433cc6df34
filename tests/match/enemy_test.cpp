// Boarding on the rope, aiming, chasing, wandering and shoving.

#include <cmath>

#include "character_test_base.h"

namespace {

constexpr double kStep = 1.0 / 60.0;

using EnemyTest = CharacterTest;

TEST_F(EnemyTest, RandomDeckPointSpansTheDeckLessAMargin) {
  UseDraws({0, 0, 999, 999, 500, 250});
  Vec2 low = RandomDeckPoint(GameMatch().random);
  Vec2 high = RandomDeckPoint(GameMatch().random);
  Vec2 mid = RandomDeckPoint(GameMatch().random);
  EXPECT_EQ(low.x, 182.0f);
  EXPECT_EQ(low.y, 146.0f);
  EXPECT_NEAR(high.x, 840.341f, 1e-3);
  EXPECT_NEAR(high.y, 632.513f, 1e-3);
  EXPECT_NEAR(mid.x, 182.0f + 329.5f, 1e-3);  // x is drawn first
  EXPECT_NEAR(mid.y, 146.0f + 121.75f, 1e-3);
}

TEST_F(EnemyTest, BoarderStartsOnTheNearerSideWithItsRope) {
  struct Case {
    float landX, landY;
    int draw;
    float startX, startY, anchorY;
  } cases[] = {
      {511.9f, 300.0f, 57, -100.0f, 321.0f, -100.0f},
      {512.0f, 300.0f, 0, 1124.0f, 150.0f, -100.0f},
      {700.0f, 600.0f, 99, 1124.0f, 747.0f, 800.0f},  // rope from below for low landings
      {300.0f, 500.0f, 50, -100.0f, 500.0f, -100.0f},  // halfway point 500: from above
  };
  for (const Case& c : cases) {
    UseDraws({c.draw});
    Enemy pirate = Pirate(GameMatch().random, c.landX, c.landY);
    EXPECT_EQ(random_->drawsTaken(), 1u);
    EXPECT_EQ(pirate.x, c.startX);
    EXPECT_EQ(pirate.y, c.startY);
    EXPECT_EQ(pirate.ropeX, c.startX);
    EXPECT_EQ(pirate.ropeY, c.startY);
    EXPECT_EQ(pirate.anchorX, c.startX);
    EXPECT_EQ(pirate.anchorY, c.anchorY) << c.landX << "," << c.landY;
    EXPECT_EQ(pirate.targetX, c.landX);
    EXPECT_EQ(pirate.targetY, c.landY);
    EXPECT_FLOAT_EQ(pirate.angle, std::atan2(c.landY - c.startY, c.landX - c.startX));
    Vec2 dir = Unit({c.landX - c.startX, c.landY - c.startY});
    EXPECT_FLOAT_EQ(pirate.ropeDirX, dir.x);
    EXPECT_FLOAT_EQ(pirate.ropeDirY, dir.y);
    EXPECT_TRUE(pirate.boarding);
    EXPECT_EQ(pirate.retargetTimer, 6.0);
  }
}

// Steps an enemy until its swing ends; answers the number of steps.
int StepsToLand(Enemy& enemy) {
  int steps = 0;
  while (enemy.boarding && steps < 400) {
    enemy.Update(GameMatch(), kStep);
    ++steps;
    if (enemy.boarding) {
      EXPECT_EQ(enemy.z, 0.0f);  // on the rope it neither drops nor sinks
      EXPECT_FALSE(enemy.fallen);
    }
  }
  return steps;
}

TEST_F(EnemyTest, SwingEndsWhereTheLandingPointIsReached) {
  ParkPlayer(700.0f, 600.0f);
  UseDraws({50});  // level swing from (-100, 300)
  Enemy* enemy = PlaceEnemy(0, 250.0f, 300.0f);
  enemy->boarding = true;
  enemy->x = enemy->ropeX;
  enemy->y = enemy->ropeY;
  int steps = StepsToLand(*enemy);
  // 400 t - 100 t^2 = 350 at t = 1.29 s.
  EXPECT_NEAR(steps * kStep, 2.0 - std::sqrt(0.5), 0.03);
  EXPECT_GE(enemy->x, 250.0f);
  EXPECT_LT(enemy->x, 250.0f + 3.0f);
  // Its new target is where the player's figure was.
  EXPECT_EQ(enemy->targetX, 700.0f);
  EXPECT_EQ(enemy->targetY, 600.0f);
}

TEST_F(EnemyTest, SwingEndsWhenEitherCoordinatePassesItsTarget) {
  ParkPlayer(700.0f, 600.0f);
  UseDraws({0});  // from (-100, 150) down-right toward (300, 300)
  Enemy* enemy = PlaceEnemy(0, 300.0f, 300.0f);
  enemy->boarding = true;
  enemy->x = enemy->ropeX;
  enemy->y = enemy->ropeY;
  enemy->targetY = 200.0f;  // y gets there long before x does
  StepsToLand(*enemy);
  EXPECT_GE(enemy->y, 200.0f);
  EXPECT_LT(enemy->y, 205.0f);
  EXPECT_LT(enemy->x, 50.0f);
}

TEST_F(EnemyTest, SwingEndsWhereTheRopeStops) {
  ParkPlayer(300.0f, 600.0f);
  UseDraws({50});  // level swing from (1124, 300) toward 560: 564 pixels
  Enemy* enemy = PlaceEnemy(0, 560.0f, 300.0f);
  enemy->boarding = true;
  enemy->x = enemy->ropeX;
  enemy->y = enemy->ropeY;
  int steps = StepsToLand(*enemy);
  EXPECT_NEAR(steps * kStep, 2.0, 0.02);
  // 400 pixels in continuous time; 396.7 at 60 steps a second.
  EXPECT_NEAR(enemy->x, 1124.0f - 396.7f, 1.0f);
  EXPECT_FALSE(enemy->airborne);  // landed inside the span
}

TEST_F(EnemyTest, ChasesFacesAndShovesThePlayerAgainAndAgain) {
  ParkPlayer(400.0f, 300.0f);
  player_->mass = 1e9f;  // stays where it is, to count the shoves
  Enemy* enemy = PlaceEnemy(0, 440.0f, 300.0f);
  std::vector<int> applied;
  for (int step = 1; step <= 120; ++step) {
    player_->stunTimer = 0.0;
    enemy->Update(GameMatch(), kStep);
    if (player_->stunTimer > 0.0) applied.push_back(step);
    EXPECT_FLOAT_EQ(enemy->angle, std::atan2(player_->y - enemy->y, player_->x - enemy->x) + kPi);
  }
  player_->mass = 1.3f;
  // The first shove starts in step 1; each next one in the step after the
  // previous one took effect.
  ASSERT_GE(applied.size(), 3u);
  EXPECT_EQ(applied[0], 33);
  EXPECT_EQ(applied[1] - applied[0], 33);
  EXPECT_EQ(applied[2] - applied[1], 33);
}

TEST_F(EnemyTest, StunnedEnemyNeitherSteersNorTurns) {
  ParkPlayer(400.0f, 300.0f);
  Enemy* enemy = PlaceEnemy(0, 600.0f, 250.0f);
  enemy->angle = 1.0f;
  enemy->stunTimer = 0.5;
  enemy->vx = 50.0f;
  for (int i = 0; i < 10; ++i) enemy->Update(GameMatch(), kStep);
  EXPECT_EQ(enemy->angle, 1.0f);
  EXPECT_EQ(enemy->vx, 50.0f);
  EXPECT_EQ(enemy->vy, 0.0f);
  EXPECT_EQ(enemy->shoveState, 0);
  // Its target logic runs on: the wander timer counts down.
  EXPECT_NEAR(enemy->retargetTimer, 6.0 - 10 * kStep, 1e-9);
}

TEST_F(EnemyTest, TargetsThePlayerWhenNearAndWandersOtherwise) {
  ParkPlayer(400.0f, 300.0f);
  Enemy* near = PlaceEnemy(0, 480.0f, 300.0f);
  near->targetX = 700.0f;
  near->targetY = 600.0f;
  near->retargetTimer = 0.5;
  near->Update(GameMatch(), kStep);
  EXPECT_NEAR(near->targetX, 400.0f, 1e-3);
  EXPECT_EQ(near->retargetTimer, 6.0);

  // Far from the player, the wander timer picks a random point.
  GameMatch().enemies.clear(); GameMatch().waveTimer = 2.3;
  Enemy* far = PlaceEnemy(0, 700.0f, 600.0f);
  far->targetX = 300.0f;
  far->targetY = 200.0f;
  far->retargetTimer = kStep / 2;
  UseDraws({999, 0});
  far->Update(GameMatch(), kStep);
  EXPECT_NEAR(far->targetX, 840.341f, 1e-3);
  EXPECT_EQ(far->targetY, 146.0f);
  EXPECT_EQ(far->retargetTimer, 6.0);
}

TEST_F(EnemyTest, WalkingPastItsTargetTurnsItTowardThePlayer) {
  ParkPlayer(300.0f, 600.0f);
  Enemy* enemy = PlaceEnemy(0, 600.0f, 250.0f);
  enemy->targetX = 600.5f;
  enemy->targetY = 250.0f;
  enemy->vx = 100.0f;
  enemy->Update(GameMatch(), kStep);
  EXPECT_EQ(enemy->targetX, 300.0f);
  EXPECT_EQ(enemy->targetY, 600.0f);
}

TEST_F(EnemyTest, PlayerOverTheSeaIsReplacedByARandomPoint) {
  ParkPlayer(120.0f, 300.0f);
  Enemy* enemy = PlaceEnemy(0, 190.0f, 300.0f);
  UseDraws({0, 999});
  enemy->Update(GameMatch(), kStep);
  EXPECT_EQ(enemy->targetX, 182.0f);
  EXPECT_NEAR(enemy->targetY, 632.513f, 1e-3);
}

}  // namespace
