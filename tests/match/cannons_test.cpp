/*
 * Tests the ship's cannons against a headless game: rearming from scripted random draws, the
 * blinking warning and its beeps, the drawn marker and ball, which figures a passing ball hits,
 * and the kicks, shakes and splinters as it crosses each hull. Each test starts a fresh game in
 * SetUp, reaches the cannons and player through the match, scripts the generator's draws, and may
 * record draws to check drawn quads. The lane heights 258, 386 and 601 and the hull lines at x 150
 * and 873 recur as expected values throughout.
 */
#include "match/cannons.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "match/enemy.h"
#include "match/enemy_list.h"
#include "match/player.h"
#include "game/engine_screen.h"
#include "scene/screen_shake.h"
#include "match/match.h"
#include "render/backend.h"
#include "render/texture.h"
#include "shell/audio.h"
#include "match/random.h"
#include "support/game_fixture.h"
#include "support/scripted_draws.h"
#include "match/ship.h"
#include "match/wood_fragments.h"
#include "scene/cannon_drawing.h"
#include "scene/deck_marks_drawing.h"

namespace {

class CannonsTest : public ::testing::Test, protected ScriptedDraws {
 protected:
  void SetUp() override {
    // The game, its match and its cannons belong to the headless game; the fixture only keeps
    // pointers to them, which stay valid until ResetGameModules in TearDown.
    screen_ = &StartHeadlessGame();
    cannons_ = &GameMatch().cannons;
    player_ = &GameMatch().player;
    cannons_->warnLit = false;
    // Nobody near a lane unless a test puts them there.
    player_->x = 512.0f;
    player_->y = 150.0f;
    Script({0});
  }
  void TearDown() override {
    StopDrawRecording();
    ClearRecordedDraws();
    ResetGameModules();
  }
  // Points the scripted draws at the match's own generator, the one Rearm and Reset are given.
  Random& ScriptedGenerator() override { return GameMatch().random; }
  // A ball in flight at x in a lane, with no countdown close.
  void Flying(float x, float speed, int lane) {
    // A countdown of 100 keeps any warning or shot out of a test's few updates.
    cannons_->countdown = 100.0;
    cannons_->ballX = x;
    cannons_->ballY = cannons_->lanes[lane];
    cannons_->ballSpeed = speed;
  }

  EngineScreen* screen_ = nullptr;
  Cannons* cannons_ = nullptr;
  Player* player_ = nullptr;
};

TEST_F(CannonsTest, RearmTakesCountdownLaneAndSideInThatOrder) {
  // The draws are read as countdown, lane and side; the expected values show wrapping, since 999
  // gives 11.996 s while 1000 gives 8.0 s, and lane draw 4 lands on lane 1.
  Script({999, 2, 7});
  cannons_->Rearm(GameMatch().random);
  EXPECT_DOUBLE_EQ(cannons_->countdown, 11.996);
  EXPECT_EQ(cannons_->lane, 2);
  EXPECT_FLOAT_EQ(cannons_->lanes[cannons_->lane], 601.0f);
  EXPECT_TRUE(cannons_->fromLeft);

  Script({1000, 4, 8});
  cannons_->Rearm(GameMatch().random);
  EXPECT_DOUBLE_EQ(cannons_->countdown, 8.0);
  EXPECT_EQ(cannons_->lane, 1);
  EXPECT_FALSE(cannons_->fromLeft);
  // Two rearms of three draws each; Reset below takes three more, reaching 6.
  EXPECT_EQ(script_->drawsTaken(), 3u);

  // Reset also puts the ball to rest and keeps the warning light.
  cannons_->ballX = 500.0f;
  cannons_->ballSpeed = 2600.0f;
  cannons_->warnLit = true;
  cannons_->Reset(GameMatch().random);
  EXPECT_FLOAT_EQ(cannons_->ballX, -300.0f);
  EXPECT_FLOAT_EQ(cannons_->ballY, 0.0f);
  EXPECT_FLOAT_EQ(cannons_->ballSpeed, 0.0f);
  EXPECT_TRUE(cannons_->warnLit);
  EXPECT_EQ(script_->drawsTaken(), 6u);
}

TEST_F(CannonsTest, WarningBlinksThreeTimesWithABeepEachThenFires) {
  cannons_->countdown = 9.5;
  cannons_->lane = 1;
  cannons_->fromLeft = false;
  // Only the rearm after the shot draws; its countdown is the 10.0 checked at the end.
  Script({500, 0, 1});  // the rearm at the shot: 10 s, lane 0, from the left
  StartDrawRecording();

  const double step = 0.01;
  std::vector<double> lightUps, darks;
  double firedAt = -1;
  bool lit = false;
  // At 0.01 s a step, 1000 steps bound the loop at 10 s, past the 9.5 s shot, so a missing shot
  // fails instead of looping on.
  for (int i = 1; i <= 1000 && firedAt < 0; ++i) {
    cannons_->Update(GameMatch(), step);
    double t = i * step;
    if (cannons_->warnLit != lit) (cannons_->warnLit ? lightUps : darks).push_back(t);
    lit = cannons_->warnLit;
    if (GameMatch().happened.shots == 1) firedAt = t;

    // The marker shows exactly while lit (and until the shot).
    ClearRecordedDraws();
    DrawCannons(GameDeck().cannons, *cannons_);
    // One draw is the ball; the marker adds a second only while the light is on and no shot has
    // yet gone.
    size_t expectedDraws = (lit && firedAt < 0) ? 2 : 1;
    ASSERT_EQ(RecordedDraws().size(), expectedDraws) << t;
  }
  ASSERT_EQ(lightUps.size(), 3u);
  ASSERT_EQ(darks.size(), 3u);
  // With 9.5 s to go, 6.5 s elapsed is 3.0 s left: the light is on for 3.0 to 2.5, 2.0 to 1.5 and
  // 1.0 to 0.5 s left, and the shot comes at zero.
  const double ups[3] = {6.5, 7.5, 8.5}, downs[3] = {7.0, 8.0, 9.0};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(lightUps[i], ups[i], step + 1e-9) << i;
    EXPECT_NEAR(darks[i], downs[i], step + 1e-9) << i;
  }
  EXPECT_NEAR(firedAt, 9.5, step + 1e-9);
  EXPECT_EQ(GameMatch().happened.warnings, 3);

  // The shot: from the right in lane 1, rearmed for the next one.
  EXPECT_FLOAT_EQ(cannons_->ballSpeed, -2600.0f);
  EXPECT_FLOAT_EQ(cannons_->ballY, 386.0f);
  // A right-side shot is expected at under 1224, the ball having moved for part of the step that
  // fired it.
  EXPECT_LT(cannons_->ballX, 1224.0f);  // already flown this update
  EXPECT_DOUBLE_EQ(cannons_->countdown, 10.0);
  EXPECT_EQ(cannons_->lane, 0);
  EXPECT_TRUE(cannons_->fromLeft);
}

TEST_F(CannonsTest, LightStillOnAtANewWarningDoesNotBeep) {
  // 3.0 s less 0.1 is 2.9, inside the first lit span with the light already on, so no beep; 2.4 is
  // dark and 1.9 lit again, which beeps.
  cannons_->warnLit = true;
  cannons_->countdown = 3.0;
  cannons_->Update(GameMatch(), 0.1);
  EXPECT_TRUE(cannons_->warnLit);
  EXPECT_EQ(GameMatch().happened.warnings, 0);
  cannons_->Update(GameMatch(), 0.5);  // dark
  cannons_->Update(GameMatch(), 0.5);  // lit again: beeps
  EXPECT_TRUE(cannons_->warnLit);
  EXPECT_EQ(GameMatch().happened.warnings, 1);
}

TEST_F(CannonsTest, MarkerTouchesTheHullLineOnTheBallsSide) {
  const float w = float(GameDeck().cannons.warning->width);
  const float hh = float(GameDeck().cannons.warning->height / 2);
  StartDrawRecording();
  // 2.7 s left is inside the first lit span.
  cannons_->countdown = 2.7;
  cannons_->warnLit = true;
  cannons_->lane = 0;
  cannons_->fromLeft = true;
  DrawCannons(GameDeck().cannons, *cannons_);
  cannons_->fromLeft = false;
  cannons_->lane = 2;
  DrawCannons(GameDeck().cannons, *cannons_);
  const auto& d = RecordedDraws();
  ASSERT_EQ(d.size(), 4u);  // marker and ball, twice
  EXPECT_EQ(d[0].texture, GameDeck().cannons.warning);
  // From the left the marker's right edge sits on the left hull at 150; from the right its left
  // edge sits on the right hull at 873; each is centred on its lane's height.
  const float left[8] = {150 - w, 258 - hh, 150, 258 - hh, 150, 258 + hh, 150 - w, 258 + hh};
  const float right[8] = {873 + w, 601 - hh, 873, 601 - hh, 873, 601 + hh, 873 + w, 601 + hh};
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(d[0].x[i], left[2 * i]);
    EXPECT_FLOAT_EQ(d[0].y[i], left[2 * i + 1]);
    EXPECT_FLOAT_EQ(d[2].x[i], right[2 * i]);
    EXPECT_FLOAT_EQ(d[2].y[i], right[2 * i + 1]);
  }
  // Not lit, or lit but not in the warning: no marker.
  ClearRecordedDraws();
  cannons_->warnLit = false;
  DrawCannons(GameDeck().cannons, *cannons_);
  cannons_->warnLit = true;
  // Exactly 3.0 s left counts as outside the warning, so only the ball is drawn.
  cannons_->countdown = 3.0;
  DrawCannons(GameDeck().cannons, *cannons_);
  EXPECT_EQ(RecordedDraws().size(), 2u);
  EXPECT_EQ(RecordedDraws()[0].texture, GameDeck().cannons.ball);
}

TEST_F(CannonsTest, BallIsDrawn32TallFacingItsFlight) {
  const float w = float(GameDeck().cannons.ball->width);
  StartDrawRecording();
  Flying(400.0f, -2600.0f, 1);
  DrawCannons(GameDeck().cannons, *cannons_);
  Flying(400.0f, 2600.0f, 1);
  DrawCannons(GameDeck().cannons, *cannons_);
  const auto& d = RecordedDraws();
  ASSERT_EQ(d.size(), 2u);
  // The quad starts 16 left of ballX 400 and spans 16 above and below lane 1 at 386; a rightward
  // ball swaps the x corners to mirror the picture.
  const float x0 = 384.0f, x1 = 384.0f + w, y0 = 370.0f, y1 = 402.0f;
  const float leftward[8] = {x0, y0, x1, y0, x1, y1, x0, y1};
  const float rightward[8] = {x1, y0, x0, y0, x0, y1, x1, y1};  // mirrored
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(d[0].x[i], leftward[2 * i]);
    EXPECT_FLOAT_EQ(d[0].y[i], leftward[2 * i + 1]);
    EXPECT_FLOAT_EQ(d[1].x[i], rightward[2 * i]);
    EXPECT_FLOAT_EQ(d[1].y[i], rightward[2 * i + 1]);
  }
}

TEST_F(CannonsTest, DirectHitNearMissAndUntouchedBands) {
  struct Case {
    float ballX, speed, figureX, figureY;
    // Direct knocks a figure along the flight with an upward 100 and stuns; Near only stops and
    // stuns; None leaves everything alone.
    enum { Direct, Near, None } effect;
  };
  const float w = kBallHitSpan;
  // Lane 0 is at 258: under 32 away is direct, 32 up to 80 is near, 80 is untouched. Along the
  // lane a rightward ball at 390 covers x strictly between 390 and 390 plus the span; a leftward
  // one at 430 covers strictly between 430 less the span and 430.
  const Case cases[] = {
      {390, 2600, 400, 260, Case::Direct},
      {390, 2600, 400, 258 + 31.9f, Case::Direct},
      {390, 2600, 400, 290, Case::Near},  // 32 from the lane
      {390, 2600, 400, 330, Case::Near},
      {390, 2600, 400, 338, Case::None},  // 80 from the lane
      {390, 2600, 400, 178.5f, Case::Near},
      {390, 2600, 390, 258, Case::None},  // on the span's edge
      {390, 2600, 390 + w - 0.5f, 258, Case::Direct},
      {390, 2600, 390 + w, 258, Case::None},
      {430, -2600, 420, 258, Case::Direct},
      {430, -2600, 440, 258, Case::None},  // already passed
      {430, -2600, 430 - w + 0.5f, 258, Case::Direct},
  };
  for (const Case& c : cases) {
    Flying(c.ballX, c.speed, 0);
    player_->x = c.figureX;
    player_->y = c.figureY;
    // Nonzero velocities and a shove state of 1 show whether a hit overwrote them.
    player_->vx = 7.0f;
    player_->vy = -5.0f;
    player_->vz = 0.0f;
    player_->stunTimer = 0.0;
    player_->shoveState = 1;
    cannons_->Update(GameMatch(), 0.0);  // a zero step: the ball stays put, the test still runs
    SCOPED_TRACE(testing::Message() << c.ballX << " " << c.figureX << "," << c.figureY);
    switch (c.effect) {
      case Case::Direct:
        // The 1100 kick is divided by the figure's mass, so heavier figures move less.
        EXPECT_FLOAT_EQ(player_->vx, (c.speed > 0 ? 1100.0f : -1100.0f) * (1.0f / player_->mass));
        EXPECT_FLOAT_EQ(player_->vy, 0.0f);
        EXPECT_FLOAT_EQ(player_->vz, 100.0f);
        EXPECT_DOUBLE_EQ(player_->stunTimer, 3.0);
        EXPECT_EQ(player_->shoveState, 0);
        break;
      case Case::Near:
        EXPECT_FLOAT_EQ(player_->vx, 0.0f);
        EXPECT_FLOAT_EQ(player_->vy, 0.0f);
        EXPECT_FLOAT_EQ(player_->vz, 0.0f);
        EXPECT_DOUBLE_EQ(player_->stunTimer, 3.0);
        EXPECT_EQ(player_->shoveState, 0);
        break;
      case Case::None:
        EXPECT_FLOAT_EQ(player_->vx, 7.0f);
        EXPECT_FLOAT_EQ(player_->vy, -5.0f);
        EXPECT_DOUBLE_EQ(player_->stunTimer, 0.0);
        EXPECT_EQ(player_->shoveState, 1);
        break;
    }
  }
}

TEST_F(CannonsTest, EveryEnemyInTheListAndThePlayerAreHit) {
  // The pirate is 8 from lane 0 and so direct, the captain 62 away and so near, and the third is
  // at x 700, outside the ball's span.
  Enemy* pirate = PlaceEnemy(0, 400.0f, 250.0f);
  Enemy* captain = PlaceEnemy(1, 400.0f, 320.0f);
  Enemy* away = PlaceEnemy(0, 700.0f, 258.0f);
  pirate->onRope = true;  // whatever their state
  player_->x = 405.0f;
  player_->y = 258.0f;
  Flying(390.0f, 2600.0f, 0);
  cannons_->Update(GameMatch(), 0.0);
  EXPECT_FLOAT_EQ(pirate->vx, 1100.0f / pirate->mass);
  EXPECT_FLOAT_EQ(pirate->vz, 100.0f);
  EXPECT_DOUBLE_EQ(captain->stunTimer, 3.0);
  EXPECT_FLOAT_EQ(captain->vx, 0.0f);
  EXPECT_DOUBLE_EQ(away->stunTimer, 0.0);
  EXPECT_FLOAT_EQ(player_->vz, 100.0f);

  // Still inside the span on the next update: knocked again.
  pirate->stunTimer = 0.5;
  cannons_->Update(GameMatch(), 0.0);
  EXPECT_DOUBLE_EQ(pirate->stunTimer, 3.0);
}

TEST_F(CannonsTest, BallAtRestHitsNothingAndKicksNothing) {
  // Reset leaves the ball at rest at -300, 0; placing the player there checks that a resting ball
  // hits nothing.
  cannons_->Reset(GameMatch().random);
  cannons_->countdown = 100.0;
  player_->x = -300.0f;
  player_->y = 0.0f;
  const float rollSpeed = screen_->match.ship.rollSpeed;
  cannons_->Update(GameMatch(), 1.0);
  EXPECT_FLOAT_EQ(cannons_->ballX, -300.0f);
  EXPECT_DOUBLE_EQ(player_->stunTimer, 0.0);
  EXPECT_FLOAT_EQ(screen_->match.ship.rollSpeed, rollSpeed);
  EXPECT_TRUE(GameMatch().woodFragments.empty());
  // Stopped beyond the right edge: at rest too.
  Flying(1324.0f, 2600.0f, 0);
  cannons_->Update(GameMatch(), 0.1);
  EXPECT_FLOAT_EQ(cannons_->ballX, 1324.0f);
}

TEST_F(CannonsTest, CrossingEachHullKicksTheShipShakesAndSplinters) {
  // A shot from the left at 60 updates a second.
  Flying(-200.0f, 2600.0f, 0);
  screen_->match.ship.rollSpeed = 0.0f;
  const double step = 1.0 / 60.0;
  int updates = 0;
  double leftAt = -1, rightAt = -1;
  while (cannons_->BallFlying()) {
    float before = screen_->match.ship.rollSpeed;
    cannons_->Update(GameMatch(), step);
    ++updates;
    // Each hull crossing adds 30 to the ship's roll speed and 30 splinters starting at the hull
    // and lane and moving along the flight; the shake is 25 with decay 0.2 after the first and 50
    // with decay 0.1 after the second.
    if (screen_->match.ship.rollSpeed != before) {
      EXPECT_FLOAT_EQ(screen_->match.ship.rollSpeed - before, 30.0f);
      if (leftAt < 0) {
        leftAt = updates * step;
        EXPECT_EQ(GameMatch().woodFragments.size(), 30u);
        EXPECT_FLOAT_EQ(GameMatch().woodFragments[0].x, 150.0f);
        EXPECT_FLOAT_EQ(GameMatch().woodFragments[0].y, 258.0f);
        EXPECT_GT(GameMatch().woodFragments[0].vx, 0.0f);
        EXPECT_FLOAT_EQ(GameMatch().shake.magnitude, 25.0f);
        EXPECT_FLOAT_EQ(GameMatch().shake.decay, 0.2f);
      } else {
        rightAt = updates * step;
        EXPECT_EQ(GameMatch().woodFragments.size(), 60u);
        EXPECT_FLOAT_EQ(GameMatch().woodFragments[30].x, 873.0f);
        EXPECT_FLOAT_EQ(GameMatch().shake.magnitude, 50.0f);
        EXPECT_FLOAT_EQ(GameMatch().shake.decay, 0.1f);
      }
    }
    // A bound so a ball that never stops fails the test instead of hanging it.
    ASSERT_LT(updates, 100);
  }
  EXPECT_NEAR(leftAt, 0.135, step);
  EXPECT_NEAR(rightAt, 0.413, step);
  EXPECT_NEAR(updates * step, 0.586, step);
  EXPECT_FLOAT_EQ(screen_->match.ship.rollSpeed, 60.0f);

  // From the right the kicks go the other way.
  GameMatch().woodFragments.clear();
  Flying(1224.0f, -2600.0f, 2);
  screen_->match.ship.rollSpeed = 0.0f;
  while (cannons_->BallFlying()) cannons_->Update(GameMatch(), step);
  EXPECT_FLOAT_EQ(screen_->match.ship.rollSpeed, -60.0f);
  ASSERT_EQ(GameMatch().woodFragments.size(), 60u);
  EXPECT_FLOAT_EQ(GameMatch().woodFragments[0].x, 873.0f);
  EXPECT_LT(GameMatch().woodFragments[0].vx, 0.0f);
  EXPECT_FLOAT_EQ(GameMatch().woodFragments[30].x, 150.0f);
}

TEST_F(CannonsTest, ALongStepAcrossBothHullsKicksTwice) {
  Flying(-200.0f, 2600.0f, 1);
  screen_->match.ship.rollSpeed = 0.0f;
  // 0.5 s at 2600 is 1300, taking the ball from -200 past both hulls in one update, which must
  // still give both kicks and both sets of splinters.
  cannons_->Update(GameMatch(), 0.5);  // -200 to 1100
  EXPECT_FLOAT_EQ(cannons_->ballX, 1100.0f);
  EXPECT_FLOAT_EQ(screen_->match.ship.rollSpeed, 60.0f);
  ASSERT_EQ(GameMatch().woodFragments.size(), 60u);
  EXPECT_FLOAT_EQ(GameMatch().woodFragments[0].x, 150.0f);
  EXPECT_FLOAT_EQ(GameMatch().woodFragments[30].x, 873.0f);
  EXPECT_FLOAT_EQ(GameMatch().shake.magnitude, 50.0f);
}

TEST_F(CannonsTest, AfterTheFallOnlyAWarningUnderWayRunsOn) {
  player_->fallen = true;
  // Once the player has fallen a countdown of 9.0 does not run down.
  cannons_->countdown = 9.0;
  cannons_->Update(GameMatch(), 1.0);
  EXPECT_DOUBLE_EQ(cannons_->countdown, 9.0);

  // A warning already under way still fires, and the ball flies on.
  cannons_->countdown = 0.5;
  cannons_->lane = 0;
  cannons_->fromLeft = true;
  // The rearm after this shot draws zeros, giving the 8.0 s countdown checked below.
  Script({0, 0, 0});
  cannons_->Update(GameMatch(), 0.5);
  EXPECT_EQ(GameMatch().happened.shots, 1);
  EXPECT_DOUBLE_EQ(cannons_->countdown, 8.0);
  // 1100 is -200 plus 2600 times the whole 0.5 s step, and the next 0.01 s adds 26, while the
  // countdown stays frozen at 8.0.
  EXPECT_FLOAT_EQ(cannons_->ballX, 1100.0f);
  cannons_->Update(GameMatch(), 0.01);
  EXPECT_DOUBLE_EQ(cannons_->countdown, 8.0);
  EXPECT_FLOAT_EQ(cannons_->ballX, 1126.0f);
  EXPECT_EQ(GameMatch().happened.shots, 1);
  // Reset by hand because the fixture only moves the player and does not clear fallen.
  player_->fallen = false;
}

}  // namespace
