// A game played with the gamepad, and the help overlay: the stick walks at
// its tilt's speed and aims, Start pauses and resumes, an unplugged pad
// pauses, F1 shows the controls over a paused game.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "match/player.h"
#include "frontend/help_overlay.h"
#include "scene/death_circle_drawing.h"
#include "game/engine_screen.h"
#include "shell/gamepad_input.h"
#include "match/gamepad_layout.h"
#include "shell/input.h"
#include "shell/keys.h"
#include "support/game_fixture.h"

namespace {

constexpr double kStep = 1.0 / 60.0;

class GamepadPlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screen_ = &StartHeadlessGame();
    player_ = &screen_->match.player;
    for (int i = 0; i < 200 && !GameMatch().circle.AtRest(); ++i) StepGame(*screen_, {});
    ASSERT_TRUE(GameMatch().circle.AtRest());
    InputPadConnected();
  }
  void TearDown() override { ResetGameModules(); }

  // One update with the given input made during its frame.
  void Frame(const std::function<void()>& input = [] {}) {
    BeginInputFrame();
    input();
    screen_->Update(kStep);
  }
  static void Press(int sym) {
    InputKeyDown(KeyRecord{uint8_t(sym), sym, 0, 0});
    InputKeyUp(uint8_t(sym));
  }
  static void Tap(uint8_t button) {
    InputPadButton(button, true);
    InputPadButton(button, false);
  }

  EngineScreen* screen_ = nullptr;
  Player* player_ = nullptr;
};

TEST_F(GamepadPlayTest, TheStickWalksAtItsTiltsShareOfTheTopSpeed) {
  struct Case {
    int16_t tilt;
    float speed;
  } cases[] = {{32767, 150.0f}, {int16_t(kPadDeadZone + (kPadAxisMax - kPadDeadZone) / 2), 75.0f}};
  for (const Case& c : cases) {
    player_->x = 512.0f;
    player_->y = 300.0f;
    player_->vx = player_->vy = 0.0f;
    InputPadAxis(kPadAxisLeftX, c.tilt);
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_NEAR(std::hypot(player_->vx, player_->vy), c.speed, 0.5f) << c.tilt;
    EXPECT_NEAR(player_->vy, 0.0f, 1e-3f);
  }
}

TEST_F(GamepadPlayTest, TheRightStickTurnsTheFigureAndAtRestKeepsItsFacing) {
  InputMouseMotion(0, 0);
  InputPadAxis(kPadAxisRightX, 32767);  // face right
  Frame();
  // angle points from the aim back to the figure.
  EXPECT_NEAR(std::fabs(player_->angle), 3.14159265f, 1e-5f);
  InputPadAxis(kPadAxisRightX, 0);
  InputPadAxis(kPadAxisRightY, -32768);  // face up
  Frame();
  EXPECT_NEAR(player_->angle, 1.5707963f, 1e-5f);
  InputPadAxis(kPadAxisRightY, 0);
  Frame();
  EXPECT_NEAR(player_->angle, 1.5707963f, 1e-5f);
}

TEST_F(GamepadPlayTest, StartPausesAndResumesAndBLeavesForTheMenu) {
  Frame([] { Tap(kPadButtonStart); });
  EXPECT_EQ(screen_->state, Paused);
  Frame([] { Tap(kPadButtonStart); });
  EXPECT_EQ(screen_->state, Playing);
  Frame([] { Tap(kPadButtonStart); });
  Frame([] { Tap(kPadButtonEast); });
  EXPECT_EQ(screen_->state, TitleMenu);
}

TEST_F(GamepadPlayTest, AnUnpluggedPadPausesAndStopsTheWalk) {
  InputPadAxis(kPadAxisLeftX, 32767);
  for (int i = 0; i < 10; ++i) Frame();
  ASSERT_GT(player_->vx, 0.0f);
  Frame([] { InputPadLost(); });
  EXPECT_EQ(screen_->state, Paused);
  Frame([] { Press(kKeyEscape); });
  ASSERT_EQ(screen_->state, Playing);
  float x = player_->x;
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_EQ(player_->vx, 0.0f) << "nothing is left pushing the stick";
  EXPECT_LT(player_->x - x, 20.0f) << "it brakes to a stop instead of walking on";
}

TEST_F(GamepadPlayTest, HelpPausesTheGameAndTakesTheKeysWhileItIsUp) {
  Frame([] { Press(kKeyF1); });
  EXPECT_TRUE(screen_->help.shown);
  EXPECT_EQ(screen_->state, Paused);
  // Escape closes the help only; the game stays paused until the next one.
  Frame([] { Press(kKeyEscape); });
  EXPECT_FALSE(screen_->help.shown);
  EXPECT_EQ(screen_->state, Paused);
  Frame([] { Press(kKeyF1); });
  // Return would leave for the menu, but the help takes it.
  Frame([] { Press(kKeyReturn); });
  EXPECT_FALSE(screen_->help.shown);
  EXPECT_EQ(screen_->state, Paused);
  Frame([] { Press(kKeyF1); });
  Frame([] { Press(kKeyF1); });
  EXPECT_FALSE(screen_->help.shown);
  Frame([] { Press(kKeyEscape); });
  EXPECT_EQ(screen_->state, Playing);
}

TEST_F(GamepadPlayTest, HelpOverTheTitleMenuDoesNotQuitOnEscape) {
  SetGameState(*screen_, TitleMenu);
  Frame([] { Press(kKeyF1); });
  Frame([] { Press(kKeyEscape); });
  EXPECT_FALSE(screen_->help.shown);
  EXPECT_EQ(screen_->state, TitleMenu);
  EXPECT_TRUE(screen_->loopRunning);
}

}  // namespace
