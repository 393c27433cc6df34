// What a finished shove does: reach, arc, push, stun, shake and the marks.

#include <cmath>

#include "character_test_base.h"
#include "match/shove_marks.h"
#include "scene/deck_marks_drawing.h"
#include "scene/figure_drawing.h"
#include "scene/screen_shake.h"
#include "match/match.h"
#include "render/backend.h"
#include "render/texture.h"

namespace {

using ShoveTest = CharacterTest;

constexpr float kDeg = 3.14159265f / 180.0f;

// A shover at (400, 300) facing +x, and one target at a distance and
// direction (degrees from the facing).
struct ArcCase {
  int shover;  // 0 pirate, 1 captain, 2 the player's figure
  float distance;
  float degrees;
  bool hit;
};

TEST_F(ShoveTest, ReachAndArcByKind) {
  const ArcCase cases[] = {
      {0, 50.0f, 0.0f, true},    {0, 50.01f, 0.0f, false}, {0, 30.0f, 59.0f, true},
      {0, 30.0f, -59.0f, true},  {0, 30.0f, 61.0f, false}, {0, 30.0f, 180.0f, false},
      {1, 50.0f, 0.0f, true},    {1, 50.01f, 0.0f, false}, {1, 30.0f, 180.0f, true},
      {1, 30.0f, -120.0f, true}, {2, 55.0f, 0.0f, true},   {2, 55.01f, 0.0f, false},
      {2, 30.0f, 71.0f, true},   {2, 30.0f, -71.0f, true}, {2, 30.0f, 73.0f, false},
  };
  for (const ArcCase& c : cases) {
    GameMatch().enemies.clear(); GameMatch().waveTimer = 2.3;
    ParkPlayer();
    player_->stunTimer = 0.0;
    float tx = 400.0f + c.distance * std::cos(c.degrees * kDeg);
    float ty = 300.0f + c.distance * std::sin(c.degrees * kDeg);
    Character* shover = nullptr;
    Character* target = nullptr;
    if (c.shover == 2) {
      ParkPlayer(400.0f, 300.0f);
      shover = player_;
      shover->angle = -kPi;  // the player's angle lies between -pi and pi
      target = PlaceEnemy(0, tx, ty);
    } else {
      shover = PlaceEnemy(c.shover, 400.0f, 300.0f);
      shover->angle = kPi;  // an enemy's lies between 0 and 2 pi
      ParkPlayer(tx, ty);
      target = player_;
    }
    target->stunTimer = 0.0;
    shover->ApplyShove(GameMatch());
    EXPECT_EQ(target->stunTimer > 0.0, c.hit)
        << "shover " << c.shover << " distance " << c.distance << " at " << c.degrees;
  }
}

TEST_F(ShoveTest, PushSpeedStunAndCancelledShove) {
  ParkPlayer(400.0f, 300.0f);
  player_->angle = -kPi;  // faces +x
  Enemy* pirate = PlaceEnemy(0, 430.0f, 300.0f);
  Enemy* captain = PlaceEnemy(1, 400.0f, 340.0f);  // straight below: outside 72 degrees
  Enemy* stunned = PlaceEnemy(1, 430.0f, 270.0f);
  stunned->StartShove();
  stunned->stunTimer = 2.5;
  pirate->shoveState = 1;
  pirate->animFrame = 2;

  player_->ApplyShove(GameMatch());

  EXPECT_NEAR(pirate->vx, 300.0f / 0.9f, 1e-3);
  EXPECT_EQ(pirate->vy, 0.0f);
  EXPECT_EQ(pirate->stunTimer, double(0.733f));
  EXPECT_EQ(pirate->shoveState, 0);
  EXPECT_EQ(pirate->animFrame, 0);
  EXPECT_EQ(captain->stunTimer, 0.0);
  // A fresh stun replaces what was left, it is not added.
  EXPECT_EQ(stunned->stunTimer, double(0.733f));
  EXPECT_EQ(stunned->shoveState, 0);
  float n = 1.0f / std::sqrt(2.0f);
  EXPECT_NEAR(stunned->vx, n * 300.0f / 1.7f, 1e-3);
  EXPECT_NEAR(stunned->vy, -n * 300.0f / 1.7f, 1e-3);
  EXPECT_EQ(player_->stunTimer, 0.0);  // never shoves itself
  EXPECT_EQ(GameMatch().shake.magnitude, 20.0f);
  EXPECT_EQ(GameMatch().shake.decay, 0.5f);
}

TEST_F(ShoveTest, EnemyShovePushesThePlayerAndOtherEnemiesButNotItself) {
  ParkPlayer(440.0f, 300.0f);
  Enemy* captain = PlaceEnemy(1, 400.0f, 300.0f);
  Enemy* behind = PlaceEnemy(0, 360.0f, 300.0f);
  captain->angle = kPi;
  captain->ApplyShove(GameMatch());
  EXPECT_EQ(captain->stunTimer, 0.0);
  EXPECT_EQ(captain->vx, 0.0f);
  EXPECT_NEAR(behind->vx, -300.0f / 0.9f, 1e-3);
  EXPECT_NEAR(player_->vx, 300.0f / 1.3f, 1e-3);
  EXPECT_EQ(player_->stunTimer, double(0.733f));
  EXPECT_EQ(GameMatch().shake.magnitude, 26.0f);  // the stronger shake of a hit on the player
  EXPECT_EQ(GameMatch().shake.decay, 0.4f);
  ASSERT_EQ(GameMatch().shoveMarks.size(), 1u);
  EXPECT_TRUE(GameMatch().shoveMarks[0].round);
}

TEST_F(ShoveTest, StunnedShoverDoesNothing) {
  ParkPlayer(400.0f, 300.0f);
  player_->angle = -kPi;
  Enemy* pirate = PlaceEnemy(0, 430.0f, 300.0f);
  player_->stunTimer = 0.01;
  player_->ApplyShove(GameMatch());
  EXPECT_EQ(pirate->stunTimer, 0.0);
  EXPECT_TRUE(GameMatch().shoveMarks.empty());
  EXPECT_EQ(GameMatch().shake.magnitude, 0.0f);
}

// Slides on open deck: at the stun's speed for 0.733 s, then braking.
TEST_F(ShoveTest, SlideDistancesByMass) {
  struct Case {
    int kind;  // 0 pirate, 1 captain, 2 the player's figure
    float stunned, braking;
  } cases[] = {{0, 244.0f, 79.0f}, {2, 169.0f, 38.0f}, {1, 129.0f, 28.0f}};
  const double step = 0.001;  // fine steps: the figures are continuous ones
  for (const Case& c : cases) {
    GameMatch().enemies.clear(); GameMatch().waveTimer = 2.3;
    ParkPlayer(800.0f, 640.0f);
    Character* shover = PlaceEnemy(1, 170.0f, 250.0f);
    Character* figure = c.kind == 2 ? static_cast<Character*>(player_) : PlaceEnemy(c.kind, 0, 0);
    figure->x = 200.0f;
    figure->y = 250.0f;
    figure->vx = figure->vy = 0.0f;
    shover->angle = kPi;
    shover->ApplyShove(GameMatch());
    shover->x = 100.0f;  // out of the way
    shover->y = 700.0f;
    float start = figure->x;
    while (figure->stunTimer > 0.0) {
      figure->Move(GameMatch(), 0.0f, 0.0f, step);
      figure->stunTimer -= step;
    }
    float slid = figure->x - start;
    for (int i = 0; i < 2000 && figure->vx > 0.0f; ++i) figure->Move(GameMatch(), 0.0f, 0.0f, step);
    float braked = figure->x - start - slid;
    EXPECT_NEAR(slid, c.stunned, 1.0f) << "kind " << c.kind;
    EXPECT_NEAR(braked, c.braking, 1.0f) << "kind " << c.kind;
  }
}

TEST_F(ShoveTest, MarksFadeAndLeaveOnePerUpdateNewestFirst) {
  std::vector<ShoveMark>& marks = GameMatch().shoveMarks;
  AddShoveMark(marks, false, 0.0f, 100.0f, 200.0f);
  AddShoveMark(marks, false, 1.0f, 110.0f, 200.0f);
  UpdateShoveMarks(marks, 0.05);
  AddShoveMark(marks, false, 2.0f, 120.0f, 200.0f);

  StartDrawRecording();
  DrawShoveMarks(GameDeck().marks, GameMatch().shoveMarks);
  StopDrawRecording();
  const auto& draws = RecordedDraws();
  ASSERT_EQ(draws.size(), 3u);
  EXPECT_NEAR(draws[0].alpha, 0.1f / 0.15f, 1e-5);
  EXPECT_NEAR(draws[2].alpha, 1.0f, 1e-6);
  // Centred on the deck point, turned by (pi/2 - angle) in degrees.
  float cx = (draws[0].x[0] + draws[0].x[2]) / 2.0f, cy = (draws[0].y[0] + draws[0].y[2]) / 2.0f;
  EXPECT_NEAR(cx, 100.0f, 1.0f);  // origin at half size, rounded down
  EXPECT_NEAR(cy, 200.0f, 1.0f);
  float topEdgeAngle = std::atan2(-(draws[0].y[1] - draws[0].y[0]), draws[0].x[1] - draws[0].x[0]);
  EXPECT_NEAR(topEdgeAngle, kHalfPi, 1e-3);  // 90 degrees counter-clockwise at angle 0
  ClearRecordedDraws();

  UpdateShoveMarks(GameMatch().shoveMarks, 0.15);  // all three spent: the newest goes first
  ASSERT_EQ(GameMatch().shoveMarks.size(), 2u);
  EXPECT_EQ(GameMatch().shoveMarks[1].angle, 1.0f);
  UpdateShoveMarks(GameMatch().shoveMarks, 0.0);
  ASSERT_EQ(GameMatch().shoveMarks.size(), 1u);
  EXPECT_EQ(GameMatch().shoveMarks[0].angle, 0.0f);
  UpdateShoveMarks(GameMatch().shoveMarks, 0.0);
  EXPECT_TRUE(GameMatch().shoveMarks.empty());
}

// A mark outlives the enemy that left it: it is still drawn, with the
// enemy's kind of mark, when the enemy has been removed.
TEST_F(ShoveTest, MarkOfARemovedEnemyStaysDrawable) {
  ParkPlayer(440.0f, 300.0f);
  Enemy* pirate = PlaceEnemy(0, 400.0f, 300.0f);
  pirate->angle = kPi;
  pirate->ApplyShove(GameMatch());
  ASSERT_EQ(GameMatch().shoveMarks.size(), 1u);
  GameMatch().enemies.clear();
  ASSERT_TRUE(GameMatch().enemies.empty());
  StartDrawRecording();
  DrawShoveMarks(GameDeck().marks, GameMatch().shoveMarks);
  StopDrawRecording();
  ASSERT_EQ(RecordedDraws().size(), 1u);
  EXPECT_EQ(RecordedDraws()[0].texture, GameDeck().marks.shove90);
  EXPECT_GT(RecordedDraws()[0].texture->width, 0u);
  ClearRecordedDraws();
}

}  // namespace
