// Keeping figures apart and off the deck's walls.

#include <cmath>

#include "character_test_base.h"
#include "match/collisions.h"

namespace {

using CollisionsTest = CharacterTest;

TEST_F(CollisionsTest, PushOutMovesToTheRimAlongTheLineFromTheCentre) {
  ParkPlayer(400.0f, 300.0f);  // radius 16
  struct Case {
    Vec2 p;
    float r;
    Vec2 expected;
  } cases[] = {
      {{410.0f, 300.0f}, 16.0f, {432.0f, 300.0f}},  // inside: out to 16 + 16
      {{400.0f, 290.0f}, 4.0f, {400.0f, 280.0f}},   // radii add: 20
      {{432.0f, 300.0f}, 16.0f, {432.0f, 300.0f}},  // on the rim: counts as inside
      {{432.5f, 300.0f}, 16.0f, {432.5f, 300.0f}},  // just outside: unchanged
      {{400.0f, 300.0f}, 16.0f, {400.0f, 300.0f}},  // on the centre: stays there
      {{403.0f, 304.0f}, 16.0f, {400.0f + 0.6f * 32.0f, 300.0f + 0.8f * 32.0f}},
  };
  for (const Case& c : cases) {
    Vec2 out = PushOut(*player_, c.p, c.r);
    EXPECT_NEAR(out.x, c.expected.x, 1e-4) << c.p.x << "," << c.p.y;
    EXPECT_NEAR(out.y, c.expected.y, 1e-4) << c.p.x << "," << c.p.y;
  }
}

TEST_F(CollisionsTest, ResolveWallsKeepsTheRadiusFromEveryActiveWall) {
  const Ship& ship = screen_->match.ship;
  struct Case {
    Vec2 p;
    Vec2 expected;
    const char* what;
  } cases[] = {
      {{300.0f, 120.0f}, {300.0f, 130.0f}, "upper boundary pushes down"},
      {{300.0f, 100.0f}, {300.0f, 98.0f}, "beyond the upper boundary: pushed further out"},
      {{300.0f, 660.0f}, {300.0f, 649.0f}, "lower boundary pushes up"},
      {{155.0f, 300.0f}, {155.0f, 300.0f}, "open left side stops nothing"},
      {{870.0f, 300.0f}, {870.0f, 300.0f}, "open right side stops nothing"},
      {{310.0f, 450.0f}, {304.0f, 450.0f}, "left obstacle, left side"},
      {{330.0f, 450.0f}, {336.0f, 450.0f}, "inside the obstacle near its left side"},
      {{320.0f, 450.0f}, {320.0f, 450.0f}, "exactly on a wall's line stays"},
      {{400.0f, 545.0f}, {400.0f, 552.0f}, "left obstacle, lower side"},
      {{325.0f, 530.0f}, {336.0f, 520.0f}, "inner corner: off both sides, in wall order"},
      {{305.0f, 430.0f}, {304.0f, 430.0f}, "15 from a side: inside the band"},
      {{303.9f, 430.0f}, {303.9f, 430.0f}, "16.1 from a side: outside the band"},
      {{500.0f, 320.0f}, {500.0f, 309.0f}, "small obstacle, upper side"},
      {{500.0f, 560.0f}, {500.0f, 560.0f}, "below the gap between the obstacles"},
  };
  for (const Case& c : cases) {
    Vec2 out = ResolveWalls(ship, c.p, 16.0f);
    EXPECT_NEAR(out.x, c.expected.x, 1e-4) << c.what;
    EXPECT_NEAR(out.y, c.expected.y, 1e-4) << c.what;
  }
}

TEST_F(CollisionsTest, SegmentEndsAreNotRounded) {
  const Ship& ship = screen_->match.ship;
  // Beside the left obstacle's lower-left corner (320, 536): beyond the end
  // of its left side and before the start of its lower side, nothing pushes.
  Vec2 out = ResolveWalls(ship, {318.0f, 540.0f}, 16.0f);
  EXPECT_EQ(out.x, 318.0f);
  EXPECT_EQ(out.y, 540.0f);
  // At the left side's very end the band still holds.
  out = ResolveWalls(ship, {318.0f, 536.0f}, 16.0f);
  EXPECT_EQ(out.x, 304.0f);
  EXPECT_EQ(out.y, 536.0f);
}

TEST_F(CollisionsTest, EveryFigureCountsWhateverItsState) {
  ParkPlayer(700.0f, 200.0f);
  Enemy* onRope = PlaceEnemy(0, 400.0f, 250.0f);
  onRope->boarding = true;
  onRope->stunTimer = 2.0;
  Enemy* mover = PlaceEnemy(1, 430.0f, 250.0f);
  mover->stunTimer = 1.0;  // slide without steering
  mover->vx = -600.0f;
  mover->Move(GameMatch(), 0.0f, 0.0f, 1.0 / 60.0);
  EXPECT_NEAR(mover->x, 400.0f + 16.0f + 18.0f, 1e-3);
  // A boarder on its rope is not pushed itself; others are pushed from it.
  EXPECT_EQ(onRope->x, 400.0f);
}

TEST_F(CollisionsTest, PlayerIsAvoidedByEnemiesButNotByItself) {
  ParkPlayer(400.0f, 300.0f);
  Enemy* enemy = PlaceEnemy(0, 440.0f, 300.0f);
  enemy->stunTimer = 1.0;
  enemy->vx = -600.0f;
  enemy->Move(GameMatch(), 0.0f, 0.0f, 1.0 / 60.0);
  EXPECT_NEAR(enemy->x, 432.0f, 1e-3);
  // The player's own move is not pushed out of itself.
  player_->stunTimer = 1.0;
  player_->vx = 60.0f;
  player_->vy = 0.0f;
  enemy->x = 600.0f;
  player_->Move(GameMatch(), 0.0f, 0.0f, 1.0 / 60.0);
  EXPECT_NEAR(player_->x, 401.0f, 1e-3);
}

TEST_F(CollisionsTest, TwoFiguresOnOneSpotStayTogether) {
  ParkPlayer(400.0f, 300.0f);
  Enemy* enemy = PlaceEnemy(0, 400.0f, 300.0f);
  enemy->Move(GameMatch(), 0.0f, 0.0f, 1.0 / 60.0);
  EXPECT_EQ(enemy->x, 400.0f);
  EXPECT_EQ(enemy->y, 300.0f);
  EXPECT_FALSE(std::isnan(enemy->vx) || std::isnan(enemy->vy));
}

TEST_F(CollisionsTest, LandingPointsInsideObstaclesMoveToTheNearestSideOutside) {
  const Ship& ship = screen_->match.ship;
  struct Case {
    Vec2 p;
    float r;
    Vec2 expected;
  } cases[] = {
      {{330.0f, 470.0f}, 16.0f, {304.0f, 470.0f}},  // left obstacle, near its left side
      {{450.0f, 470.0f}, 16.0f, {473.0f, 470.0f}},  // near its right side
      {{400.0f, 530.0f}, 18.0f, {400.0f, 554.0f}},  // near its lower side, a captain
      {{600.0f, 410.0f}, 16.0f, {600.0f, 402.0f}},  // in the band above the right obstacle
      {{502.0f, 330.0f}, 16.0f, {502.0f, 309.0f}},  // the small obstacle, upper half: up
      {{300.0f, 470.0f}, 16.0f, {300.0f, 470.0f}},  // already clear
      {{500.0f, 470.0f}, 16.0f, {500.0f, 470.0f}},  // the gap between the obstacles
  };
  for (const Case& c : cases) {
    Vec2 out = ClearOfObstacles(ship, c.p, c.r);
    EXPECT_NEAR(out.x, c.expected.x, 1e-4) << c.p.x << "," << c.p.y;
    EXPECT_NEAR(out.y, c.expected.y, 1e-4) << c.p.x << "," << c.p.y;
  }
  // Over the whole landing area, a moved point is never inside a wall band.
  for (int i = 0; i < 1000; i += 7) {
    for (int j = 0; j < 1000; j += 7) {
      Vec2 p{182.0f + float(i) * 0.659f, 146.0f + float(j) * 0.487f};
      Vec2 out = ClearOfObstacles(ship, p, 16.0f);
      Vec2 resolved = ResolveWalls(ship, out, 16.0f);
      ASSERT_NEAR(resolved.x, out.x, 1e-3) << p.x << "," << p.y;
      ASSERT_NEAR(resolved.y, out.y, 1e-3) << p.x << "," << p.y;
    }
  }
}

TEST_F(CollisionsTest, DeckSpanFollowsTheRoll) {
  Ship& ship = screen_->match.ship;
  ship.roll = 0.0f;
  EXPECT_EQ(CurrentDeckSpan(ship).left, 150.0f);
  EXPECT_EQ(CurrentDeckSpan(ship).right, 873.0f);
  ship.roll = -10.0f;
  EXPECT_NEAR(CurrentDeckSpan(ship).left, 151.81f, 1e-3);
  EXPECT_NEAR(CurrentDeckSpan(ship).right, 871.195f, 1e-3);
}

}  // namespace
