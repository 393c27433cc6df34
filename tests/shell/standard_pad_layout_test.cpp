// A browser's standard-layout pad, turned into Linux pad events and fed
// through the real input state: each of its controls must steer the game as
// the same control of a Linux pad does.

#include "shell/standard_pad_layout.h"

#include <gtest/gtest.h>

#include "shell/controls.h"
#include "shell/gamepad_input.h"
#include "shell/input.h"

namespace {

class StandardPadLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetInputState(); }
  void TearDown() override { ResetInputState(); }

  // One frame: the pad goes from the last reading to `now`.
  void Frame(const StandardPadReading& now) {
    std::vector<SDL_Event> events;
    AppendPadChanges(last, now, events);
    BeginInputFrame();
    for (const SDL_Event& event : events) HandleInputEvent(event);
    last = now;
  }
  static StandardPadReading Pressed(int button) {
    StandardPadReading reading;
    reading.buttons = uint32_t(1) << button;
    return reading;
  }

  StandardPadReading last;
};

TEST_F(StandardPadLayoutTest, EachButtonSteersAsOnALinuxPad) {
  struct Case {
    int button;
    const char* what;
    bool choose, back, pause, up, down, shove;
  } cases[] = {
      {0, "A", true, false, false, false, false, true},
      {1, "B", false, true, false, false, false, false},
      {5, "right shoulder", false, false, false, false, false, true},
      {7, "right trigger", false, false, false, false, false, true},
      {9, "start", false, false, true, false, false, false},
      {12, "d-pad up", false, false, false, true, false, false},
      {13, "d-pad down", false, false, false, false, true, false},
      {8, "back", false, false, false, false, false, false},
      {6, "left trigger", false, false, false, false, false, false},
      {16, "guide", false, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    Frame(Pressed(c.button));
    EXPECT_EQ(MenuChoosePressed(), c.choose) << c.what;
    EXPECT_EQ(MenuBackPressed(), c.back) << c.what;
    EXPECT_EQ(PausePressed(), c.pause) << c.what;
    EXPECT_EQ(MenuUpPressed(), c.up) << c.what;
    EXPECT_EQ(MenuDownPressed(), c.down) << c.what;
    EXPECT_EQ(ReadPlayerControls().shove, c.shove) << c.what;
    // Held, nothing is pressed again; let go, the pad is at rest.
    Frame(Pressed(c.button));
    EXPECT_FALSE(MenuChoosePressed() || MenuDownPressed() || ReadPlayerControls().shove) << c.what;
    Frame({});
    EXPECT_EQ(gamepad.buttonsHeld, 0u) << c.what;
    EXPECT_EQ(gamepad.hat, 0) << c.what;
  }
}

TEST_F(StandardPadLayoutTest, TheDpadKeepsDirectionsHeldTogether) {
  StandardPadReading both = Pressed(13);
  both.buttons |= uint32_t(1) << 15;
  Frame(both);
  EXPECT_EQ(gamepad.hat, SDL_HAT_DOWN | SDL_HAT_RIGHT);
  Frame(Pressed(15));
  EXPECT_EQ(gamepad.hat, SDL_HAT_RIGHT);
  EXPECT_FALSE(MenuDownPressed());
}

TEST_F(StandardPadLayoutTest, SticksWalkAndAim) {
  StandardPadReading sticks;
  sticks.axes[0] = 32767;   // left stick right
  sticks.axes[3] = -32768;  // right stick up
  Frame(sticks);
  const PlayerControls controls = ReadPlayerControls();
  EXPECT_GT(controls.walkX, 0.9f);
  EXPECT_FLOAT_EQ(controls.walkY, 0.0f);
  EXPECT_FALSE(controls.aimAtPointer);
  EXPECT_LT(controls.aimY, -0.9f);

  StandardPadReading down;
  down.axes[1] = 32767;
  Frame(down);
  EXPECT_TRUE(MenuDownPressed()) << "the left stick moves through menus";
}

}  // namespace
