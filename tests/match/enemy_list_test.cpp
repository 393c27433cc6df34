// The enemy list: boarding by timer and score, removal and kill counting.

#include "character_test_base.h"
#include "persistence/profile.h"

namespace {

using EnemyListTest = CharacterTest;

// The difficulty table: at most this many aboard by the timer, and an
// immediate boarder while fewer than the floor are aboard.
int TimedCap(int score) {
  // Indexed by score for 0 to 17 (score 5 allows 4 aboard); from score 18 on the cap stays at 13,
  // the same bound the list size is held to below.
  static const int caps[] = {1, 1, 2, 3, 3, 4, 5, 5, 6, 7, 7, 8, 9, 9, 10, 11, 11, 12};
  return score < 18 ? caps[score] : 13;
}
// Score 0 gives no floor, 1 to 5 gives 1, 6 to 10 gives 2, and 11 or more gives 3.
int Floor(int score) {
  if (score == 0) return 0;
  if (score <= 5) return 1;
  if (score <= 10) return 2;
  return 3;
}

// Checks every score from 0 to 20, then 30 and 40, against every count aboard from 0 to 13, with
// the timer running or done. For example, score 3 with 2 aboard has cap 3 and floor 1, so a
// boarder comes only once the timer is done.
TEST_F(EnemyListTest, BoardersComeByTimerCapAndScoreFloor) {
  ParkPlayer(512.0f, 150.0f);
  for (int score = 0; score <= 40; score += (score < 20 ? 1 : 10)) {
    for (int aboard = 0; aboard <= 13; ++aboard) {
      for (bool timerDone : {false, true}) {
        GameMatch().enemies.clear(); GameMatch().waveTimer = 2.3;
        // Rows at y 600, 40 apart, so even 13 figures stay clear of the parked player.
        for (int i = 0; i < aboard; ++i) PlaceEnemy(0, 200.0f + 40.0f * float(i), 600.0f);
        screen_->match.score = score;
        // A step of 0.0 never counts the timer down, so only this value decides whether the timer
        // is done.
        GameMatch().waveTimer = timerDone ? 0.0 : 1.0;
        UpdateEnemies(GameMatch(), 0.0);
        bool expected = (timerDone && aboard < TimedCap(score)) || aboard < Floor(score);
        EXPECT_EQ(GameMatch().enemies.size(), size_t(aboard) + (expected ? 1 : 0))
            << "score " << score << ", aboard " << aboard << ", timer done " << timerDone;
        // No combination pushes the list past 13.
        EXPECT_LE(GameMatch().enemies.size(), 13u);
      }
    }
  }
}

TEST_F(EnemyListTest, SpawnDrawsKindLandingXYStartAndTimerInThatOrder) {
  struct Case {
    int kindDraw;
    int kind;
  } cases[] = {{69, 0}, {70, 1}, {89, 1}, {90, 0}, {199, 0}, {175, 1}};
  for (const Case& c : cases) {
    GameMatch().enemies.clear(); GameMatch().waveTimer = 2.3;
    // The draws are taken as kind, landing x, landing y, start side, timer. The expected landing
    // point (840.341, 146) is what draws 999 and 0 give, so 1999 and 1000 land there too.
    UseDraws({c.kindDraw, 1999, 1000, 57, 1250});
    SpawnEnemy(GameMatch());
    // Exactly five draws: none are left over and none are taken again.
    EXPECT_EQ(random_->drawsTaken(), 5u);
    ASSERT_EQ(GameMatch().enemies.size(), 1u);
    const Enemy& enemy = GameMatch().enemies[0];
    EXPECT_EQ(enemy.kind, c.kind) << c.kindDraw;
    EXPECT_NEAR(enemy.targetX, 840.341f, 1e-3);
    EXPECT_EQ(enemy.targetY, 146.0f);
    // 167 is the landing y of 146 plus 171 less 150.
    EXPECT_EQ(enemy.y, 146.0f + 171.0f - 150.0f);
    EXPECT_DOUBLE_EQ(GameMatch().waveTimer, 3.25);
    EXPECT_EQ(enemy.radius, c.kind == 0 ? 16 : 18);
    EXPECT_EQ(enemy.mass, c.kind == 0 ? 0.9f : 1.7f);
  }
}

TEST_F(EnemyListTest, LandingPointInsideAnObstacleIsMovedOut) {
  // x 182 + 225 * 0.659 = 330.275, y 146 + 665 * 0.487 = 469.855: inside the
  // left obstacle, nearest its left side.
  UseDraws({0, 225, 665, 50, 0});
  SpawnEnemy(GameMatch());
  ASSERT_EQ(GameMatch().enemies.size(), 1u);
  // 304 is the left side's line at 320 less the radius of 16; y is left as drawn.
  EXPECT_EQ(GameMatch().enemies[0].targetX, 304.0f);
  EXPECT_NEAR(GameMatch().enemies[0].targetY, 469.855f, 1e-3);
}

TEST_F(EnemyListTest, OneSunkenEnemyIsRemovedAndCountedPerStep) {
  ParkPlayer(512.0f, 150.0f);
  // A wave timer of 100 keeps the timer from spawning, so only the floor can add a boarder.
  screen_->match.score = 11;  // floor 3: keeps the counts below free of spawns
  GameMatch().waveTimer = 100.0;
  PlaceEnemy(0, 300.0f, 600.0f);
  // The list holds a kind 1 figure that has fallen, ahead of a kind 0 figure that has fallen.
  PlaceEnemy(1, 400.0f, 600.0f)->fallen = true;
  PlaceEnemy(0, 500.0f, 600.0f)->fallen = true;
  PlaceEnemy(0, 600.0f, 600.0f);
  UpdateEnemies(GameMatch(), 0.0);
  ASSERT_EQ(GameMatch().enemies.size(), 3u);
  EXPECT_EQ(GameMatch().enemies[1].x, 500.0f);  // the first sunken one went first
  EXPECT_EQ(screen_->match.score, 12);
  // Kills are counted per kind: only kind 1 has one so far.
  EXPECT_EQ(GameMatch().kills[1], 1);
  EXPECT_EQ(GameMatch().kills[0], 0);
  UpdateEnemies(GameMatch(), 0.0);
  EXPECT_EQ(GameMatch().enemies.size(), 3u);  // c went, and the floor (3) brought one in
  EXPECT_EQ(screen_->match.score, 13);
  EXPECT_EQ(GameMatch().kills[0], 1);
}

TEST_F(EnemyListTest, NoKillCountsOnceThePlayerHasFallen) {
  ParkPlayer(512.0f, 150.0f);
  // A fallen player means the sunken enemy is removed but neither scores nor counts.
  player_->fallen = true;
  screen_->match.score = 4;
  Enemy* enemy = PlaceEnemy(0, 300.0f, 600.0f);
  enemy->fallen = true;
  GameMatch().waveTimer = 100.0;
  UpdateEnemies(GameMatch(), 0.0);
  EXPECT_EQ(screen_->match.score, 4);
  EXPECT_EQ(GameMatch().kills[0], 0);
  // The list emptied: a boarder still comes by the floor of the kept score.
  EXPECT_EQ(GameMatch().enemies.size(), 1u);
  EXPECT_FALSE(GameMatch().enemies[0].fallen);
}

// The kill raises the score from 0 to 1, so the floor becomes 1 while no one is aboard, and a
// boarder arrives although the timer of 3.5 is far from done.
TEST_F(EnemyListTest, FirstKillOfAGameBringsABoarderAtOnce) {
  ParkPlayer(512.0f, 150.0f);
  Enemy* enemy = PlaceEnemy(0, 300.0f, 600.0f);
  enemy->fallen = true;
  GameMatch().waveTimer = 3.5;
  UpdateEnemies(GameMatch(), 1.0 / 60.0);
  EXPECT_EQ(screen_->match.score, 1);
  ASSERT_EQ(GameMatch().enemies.size(), 1u);
  EXPECT_TRUE(GameMatch().enemies[0].boarding);
}

TEST_F(EnemyListTest, NewGameRemovesEveryEnemyAndRestartsTheTimer) {
  PlaceEnemy(0, 300.0f, 600.0f);
  Enemy* onRope = PlaceEnemy(1, 400.0f, 600.0f);
  onRope->boarding = true;
  GameMatch().waveTimer = 0.5;
  // Boarders still on their rope are removed as well, and the wave timer goes back to 2.3.
  screen_->RestartGame();
  EXPECT_TRUE(GameMatch().enemies.empty());
  EXPECT_EQ(GameMatch().waveTimer, 2.3);
}

}  // namespace
