// Steering, braking, integration and the animation counter of a figure.

#include <cmath>

#include "character_test_base.h"
#include "match/shove_marks.h"
#include "shell/input.h"
#include "shell/keys.h"
#include "support/key_places.h"

namespace {

// One sixtieth of a second, the step most of these tests take; at the braking rate of 700 per
// second it removes 700 / 60 ≈ 11.67 of speed.
constexpr double kStep = 1.0 / 60.0;

// The length of the velocity vector, so speed checks hold in any direction.
float Speed(const Character& c) { return std::sqrt(c.vx * c.vx + c.vy * c.vy); }

using MovementTest = CharacterTest;

// Each case's speed lies below one step's braking (for example 5, -5 gives 7.07, and 0, 11.6 gives
// 11.6). One step with no input must land both components on exactly zero, not push them past
// zero.
TEST_F(MovementTest, BrakingStopsDeadAndNeverReverses) {
  struct Case {
    float vx, vy;
  } cases[] = {{10.0f, 0.0f}, {-11.0f, 0.0f}, {5.0f, -5.0f}, {0.0f, 11.6f}};
  for (const Case& c : cases) {
    player_->x = 400.0f;
    player_->y = 300.0f;
    player_->vx = c.vx;
    player_->vy = c.vy;
    player_->Move(GameMatch(), 0.0f, 0.0f, kStep);  // 700 / 60 = 11.67 of speed taken off
    EXPECT_EQ(player_->vx, 0.0f) << c.vx << "," << c.vy;
    EXPECT_EQ(player_->vy, 0.0f) << c.vx << "," << c.vy;
  }
  // A faster figure keeps its direction and loses acceleration * seconds.
  player_->vx = 60.0f;
  // The speed is 100 here. One step should leave 100 - 11.67 = 88.33, with vx / vy still -0.75, so
  // braking shortens the velocity without turning it.
  player_->vy = -80.0f;
  player_->Move(GameMatch(), 0.0f, 0.0f, kStep);
  EXPECT_NEAR(Speed(*player_), 100.0f - 700.0f / 60.0f, 1e-3);
  EXPECT_NEAR(player_->vx / player_->vy, 60.0f / -80.0f, 1e-5);
}

// The key sets are W+D, A, W and A+S. Each should reach exactly 150 after 18 steps, so a diagonal
// is not faster than a straight line.
TEST_F(MovementTest, DiagonalTopSpeedEqualsStraightTopSpeed) {
  struct Case {
    bool w, a, s, d;
  } cases[] = {{true, false, false, true}, {false, true, false, false},
               {true, false, false, false}, {false, true, true, false}};
  for (const Case& c : cases) {
    // Clears the keys of the previous case; otherwise held keys would pile up from case to case.
    ResetInputState();
    player_->x = 400.0f;
    player_->y = 300.0f;
    player_->vx = player_->vy = 0.0f;
    auto hold = [](int sym) { InputKeyDown(UsKey(sym)); };
    if (c.w) hold(kKeyW);
    if (c.a) hold(kKeyA);
    if (c.s) hold(kKeyS);
    if (c.d) hold(kKeyD);
    for (int i = 0; i < 18; ++i) player_->Update(GameMatch(), ReadPlayerControls(), kStep);  // 0.3 s: past 150 / 700
    EXPECT_NEAR(Speed(*player_), 150.0f, 1e-3);
  }
}

// W against S and A against D leave no net input. Ten steps must not move the figure, not even by
// rounding.
TEST_F(MovementTest, OppositeKeysCancel) {
  auto hold = [](int sym) { InputKeyDown(UsKey(sym)); };
  hold(kKeyW);
  hold(kKeyS);
  hold(kKeyA);
  hold(kKeyD);
  player_->x = 400.0f;
  player_->y = 300.0f;
  for (int i = 0; i < 10; ++i) player_->Update(GameMatch(), ReadPlayerControls(), kStep);
  EXPECT_EQ(player_->x, 400.0f);
  EXPECT_EQ(player_->y, 300.0f);
  EXPECT_EQ(Speed(*player_), 0.0f);
}

// With a step of zero time, the position stays put and the displacement rate movedX is reset from
// 55 to 0. The feet must not become NaN.
TEST_F(MovementTest, StepOfNoTimeHasNoDisplacementRate) {
  player_->x = 400.0f;
  player_->y = 300.0f;
  player_->vx = 120.0f;
  player_->vy = -30.0f;
  player_->movedX = 55.0f;
  player_->Move(GameMatch(), 1.0f, 0.0f, 0.0);
  EXPECT_EQ(player_->x, 400.0f);
  EXPECT_EQ(player_->y, 300.0f);
  EXPECT_EQ(player_->movedX, 0.0f);
  EXPECT_EQ(player_->movedY, 0.0f);
  EXPECT_FALSE(std::isnan(player_->leftFootX));
  // A figure pressed against a wall with a zero step keeps a finite velocity.
  player_->y = 130.0f;
  player_->vy = -50.0f;
  player_->Move(GameMatch(), 0.0f, -1.0f, 0.0);
  EXPECT_TRUE(std::isfinite(player_->vx) && std::isfinite(player_->vy));
}

// The foot places are taken after ResetFeet. Thirty idle steps must leave them, and the body, bit
// for bit the same.
TEST_F(MovementTest, RestingFigureStaysExactlyAtRest) {
  player_->x = 400.0f;
  player_->y = 300.0f;
  player_->ResetFeet();
  float lx = player_->leftFootX, rx = player_->rightFootX;
  for (int i = 0; i < 30; ++i) player_->Move(GameMatch(), 0.0f, 0.0f, kStep);
  EXPECT_EQ(player_->x, 400.0f);
  EXPECT_EQ(player_->movedX, 0.0f);
  EXPECT_EQ(player_->movedY, 0.0f);
  EXPECT_FALSE(player_->leftStepping || player_->rightStepping);
  EXPECT_EQ(player_->leftFootX, lx);
  EXPECT_EQ(player_->rightFootX, rx);
}

// The test counts the stun timer down itself between calls. Five steps use 0.083 s of the 0.1, so
// the figure stays stunned throughout and keeps vx 100 with no braking.
TEST_F(MovementTest, StunnedOrAirborneFigureSlidesThenBrakes) {
  player_->x = 300.0f;
  player_->y = 300.0f;
  player_->vx = 100.0f;
  player_->stunTimer = 0.1;
  for (int i = 0; i < 5; ++i) {
    player_->Move(GameMatch(), 0.0f, 1.0f, kStep);  // input ignored while stunned
    player_->stunTimer -= kStep;
  }
  EXPECT_EQ(player_->vx, 100.0f);
  EXPECT_EQ(player_->vy, 0.0f);
  // Once the stun is cleared, the same idle step brakes by 700 / 60.
  player_->stunTimer = 0.0;
  player_->Move(GameMatch(), 0.0f, 0.0f, kStep);
  EXPECT_NEAR(player_->vx, 100.0f - 700.0f / 60.0f, 1e-3);

  // An airborne figure neither steers with the input of -1 nor brakes, so vx stays 100.
  player_->airborne = true;
  player_->vx = 100.0f;
  player_->Move(GameMatch(), -1.0f, 0.0f, kStep);
  EXPECT_EQ(player_->vx, 100.0f);
}

// Going up by 100 / 60 = 1.667 from y 131 would cross 130. The figure is clamped at 130, so it
// really travels (1.667, -1).
TEST_F(MovementTest, BlockedFigureKeepsOnlyVelocityAlongItsTravel) {
  // Walking up and right into the upper deck boundary (y 114, radius 16).
  player_->x = 300.0f;
  player_->y = 131.0f;
  player_->vx = 100.0f;
  player_->vy = -100.0f;
  player_->stunTimer = 1.0;  // keep the velocity as it is
  player_->Move(GameMatch(), 0.0f, 0.0f, kStep);
  EXPECT_EQ(player_->y, 130.0f);
  // Moved 1.667 right and 1 up: the velocity now lies along that line.
  float dx = 100.0f / 60.0f, dy = -1.0f;
  float len = std::sqrt(dx * dx + dy * dy);
  float along = (100.0f * dx - 100.0f * dy) / len;
  EXPECT_NEAR(player_->vx, along * dx / len, 1e-3);
  EXPECT_NEAR(player_->vy, along * dy / len, 1e-3);
}

// A 0.5 s step passes nearly three pictures of 0.17 s, yet the frame advances once. The timer
// restarts at a full 0.17, and the leftover time is not carried over.
TEST_F(MovementTest, LongStepAdvancesTheShoveByOnePicture) {
  ParkPlayer(400.0f, 300.0f);
  player_->StartShove();
  player_->Update(GameMatch(), ReadPlayerControls(), 0.5);
  EXPECT_EQ(player_->animFrame, 1);
  EXPECT_EQ(player_->shoveState, 1);
  EXPECT_DOUBLE_EQ(player_->frameTimer, 0.17);
}

// The pointer at (0, 300) keeps the aim to the left, and the enemy 40 to the left stands in reach.
// The loop stops at the first step that stuns it.
TEST_F(MovementTest, ShoveTakesEffectWhenItsThirdPictureEnds) {
  ParkPlayer(400.0f, 300.0f);
  player_->angle = 0.0f;  // faces left, toward -x
  InputMouseMotion(0, 300);
  Enemy* target = PlaceEnemy(0, 360.0f, 300.0f);
  player_->StartShove();
  int appliedAt = 0;
  for (int step = 1; step <= 40 && appliedAt == 0; ++step) {
    player_->Update(GameMatch(), ReadPlayerControls(), kStep);
    if (target->stunTimer > 0.0) appliedAt = step;
  }
  // Each picture shows for the first step that ends its 0.17 s: 11 steps.
  EXPECT_EQ(appliedAt, 33);
  EXPECT_EQ(player_->shoveState, 0);
  EXPECT_EQ(GameMatch().shoveMarks.size(), 1u);
}

// The pointer straight above keeps the figure facing up while W is held for 60 steps (1 s).
TEST_F(MovementTest, FeetStepAheadOfAWalkingFigure) {
  ParkPlayer(300.0f, 300.0f);
  player_->angle = kHalfPi;  // faces up; feet to the sides
  player_->ResetFeet();
  auto hold = [](int sym) { InputKeyDown(UsKey(sym)); };
  InputMouseMotion(300, 0);
  hold(kKeyW);
  // Starts far below any deck point, so the first min takes a real foot.
  float highestFoot = 1e9f;
  for (int i = 0; i < 60; ++i) {
    player_->Update(GameMatch(), ReadPlayerControls(), kStep);
    highestFoot = std::min({highestFoot, player_->leftFootY, player_->rightFootY});
    // At most one foot moves at a time.
    EXPECT_FALSE(player_->leftStepping && player_->rightStepping);
  }
  // The body must climb more than 100, and some foot must lie above the body at some step.
  EXPECT_LT(player_->y, 300.0f - 100.0f);
  EXPECT_LT(highestFoot, player_->y);  // a foothold placed ahead of the body
}

}  // namespace
