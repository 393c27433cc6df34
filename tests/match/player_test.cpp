// The player's figure: aim, clicks and what stun and the air take away.

#include <cmath>

#include "character_test_base.h"
#include "shell/input.h"
#include "shell/keys.h"
#include "support/key_places.h"

namespace {

// One sixtieth of a second per update.
constexpr double kStep = 1.0 / 60.0;

using PlayerTest = CharacterTest;

// Angle 0 faces toward -x. A pointer left, right, above or below gives 0, pi, pi/2 or -pi/2.
TEST_F(PlayerTest, FacesThePointer) {
  ParkPlayer(400.0f, 300.0f);
  struct Case {
    int mx, my;
    float angle;
  } cases[] = {{400, 300, 0.0f},  // on the centre: atan2(0, 0)
               {300, 300, 0.0f},
               {500, 300, kPi},
               {400, 200, kHalfPi},
               {400, 400, -kHalfPi}};
  // The cases run in order on the same figure; only the pointer moves between them.
  for (const Case& c : cases) {
    InputMouseMotion(c.mx, c.my);
    player_->Update(GameMatch(), ReadPlayerControls(), kStep);
    EXPECT_NEAR(player_->angle, c.angle, 1e-6) << c.mx << "," << c.my;
    EXPECT_FALSE(std::isnan(player_->leftFootX));
  }
}

// BeginInputFrame before each update makes a click a new press for that frame only. Without it,
// the button would count as pressed again.
TEST_F(PlayerTest, ClicksDuringAShoveOrAStunAreDropped) {
  ParkPlayer(400.0f, 300.0f);
  InputMouseMotion(300, 300);
  BeginInputFrame();
  InputMouseButtonDown(kMouseLeft);
  player_->Update(GameMatch(), ReadPlayerControls(), kStep);
  ASSERT_EQ(player_->shoveState, 1);

  // A second click while the shove runs does not restart or queue it.
  for (int i = 0; i < 5; ++i) {
    BeginInputFrame();
    player_->Update(GameMatch(), ReadPlayerControls(), kStep);
  }
  int frame = player_->animFrame;
  double timer = player_->frameTimer;
  BeginInputFrame();
  InputMouseButtonDown(kMouseLeft);
  player_->Update(GameMatch(), ReadPlayerControls(), kStep);
  EXPECT_EQ(player_->animFrame, frame);
  // The second click does nothing; the running picture just loses one step of its timer.
  EXPECT_NEAR(player_->frameTimer, timer - kStep, 1e-12);
  int shoves = 0;
  // One second is longer than the three pictures of 0.17 s, so the shove must end within the loop.
  // Counting each 1-to-0 change finds exactly one finished shove.
  for (int i = 0; i < 60; ++i) {
    int before = player_->shoveState;
    BeginInputFrame();
    player_->Update(GameMatch(), ReadPlayerControls(), kStep);
    if (before == 1 && player_->shoveState == 0) ++shoves;
  }
  EXPECT_EQ(shoves, 1);
  EXPECT_EQ(player_->shoveState, 0);

  // Stunned earlier in the frame (an enemy's shove, a cannonball): no shove.
  player_->Knock(3.0f, 0.0f, 0.0f);
  BeginInputFrame();
  InputMouseButtonDown(kMouseLeft);
  player_->Update(GameMatch(), ReadPlayerControls(), kStep);
  EXPECT_EQ(player_->shoveState, 0);
}

// While airborne, the pointer does not turn the figure, D gives no speed and the click starts no
// shove.
TEST_F(PlayerTest, AirborneFigureIgnoresKeysMouseAndAim) {
  ParkPlayer(400.0f, 300.0f);
  player_->airborne = true;
  player_->z = 10.0f;
  player_->angle = 0.5f;
  InputKeyDown(UsKey(kKeyD));
  InputMouseMotion(100, 100);
  InputMouseButtonDown(kMouseLeft);
  player_->Update(GameMatch(), ReadPlayerControls(), kStep);
  EXPECT_EQ(player_->angle, 0.5f);
  EXPECT_EQ(player_->vx, 0.0f);
  EXPECT_EQ(player_->shoveState, 0);
}

}  // namespace
