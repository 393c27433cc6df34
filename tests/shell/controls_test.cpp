// The keyboard by place, the arrows and the gamepad, fed as SDL events
// through the input state, and the questions the game asks of them.

#include "shell/controls.h"

#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <cmath>

#include "shell/gamepad_input.h"
#include "match/gamepad_layout.h"
#include "shell/input.h"
#include "shell/keys.h"

namespace {

// Each helper builds a zeroed SDL_Event and sends it through HandleInputEvent, the same entry real
// events take; SetUp and TearDown reset the shared input state so held keys, axes and the aiming
// device never carry from one test into the next.
class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetInputState(); }
  void TearDown() override { ResetInputState(); }

  // Scan code and symbol are set apart so a case can give a key's place and the layout's name for
  // it separately, which is what the walking and menu cases rely on.
  static void Key(Uint8 type, uint8_t scancode, int sym) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = scancode;
    e.key.keysym.sym = SDLKey(sym);
    HandleInputEvent(e);
  }
  static void Axis(uint8_t axis, int16_t value) {
    SDL_Event e{};
    e.type = SDL_JOYAXISMOTION;
    e.jaxis.axis = axis;
    e.jaxis.value = value;
    HandleInputEvent(e);
  }
  static void Button(uint8_t button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
    e.jbutton.button = button;
    HandleInputEvent(e);
  }
  // Only hat 0 is reported; the value is an SDL_HAT_* bit mask, so a diagonal is two bits
  // together.
  static void Hat(uint8_t value) {
    SDL_Event e{};
    e.type = SDL_JOYHATMOTION;
    e.jhat.hat = 0;
    e.jhat.value = value;
    HandleInputEvent(e);
  }
  // Pad connection and loss reach the input state as SDL_USEREVENT with these codes in user.code.
  static void PadEvent(int code) {
    SDL_Event e{};
    e.type = SDL_USEREVENT;
    e.user.code = code;
    HandleInputEvent(e);
  }
};

// Walking keys go by place: what each layout calls the key does not matter.
TEST_F(ControlsTest, WalkingKeysGoByPlaceOnAnyLayoutAndArrowsWalkToo) {
  // The expected direction follows scancode, not sym: the row with scan code 52 and sym W expects
  // no walking at all, while 'z' or ',' in kPlaceUp walks up.
  struct Case {
    const char* name;
    uint8_t scancode;
    int sym;
    float x, y;
  } cases[] = {
      {"QWERTY W", kPlaceUp, kKeyW, 0, -1},
      {"AZERTY Z in W's place", kPlaceUp, 'z', 0, -1},
      {"AZERTY Q in A's place", kPlaceLeft, 'q', -1, 0},
      {"S", kPlaceDown, kKeyS, 0, 1},
      {"D", kPlaceRight, kKeyD, 1, 0},
      {"AZERTY W, in QWERTY Z's place", 52, kKeyW, 0, 0},
      {"Dvorak comma in W's place", kPlaceUp, ',', 0, -1},
      {"left arrow", 113, kKeyLeft, -1, 0},
      {"up arrow", 111, kKeyUp, 0, -1},
  };
  for (const Case& c : cases) {
    // Each case starts from a reset, so a key a case fails to release cannot leak into the next
    // one.
    ResetInputState();
    Key(SDL_KEYDOWN, c.scancode, c.sym);
    PlayerControls controls = ReadPlayerControls();
    EXPECT_EQ(controls.walkX, c.x) << c.name;
    EXPECT_EQ(controls.walkY, c.y) << c.name;
    // Walking keys give full strength 1 whenever they give a direction, and 0 otherwise.
    EXPECT_EQ(controls.walkStrength, c.x != 0 || c.y != 0 ? 1.0f : 0.0f) << c.name;
    Key(SDL_KEYUP, c.scancode, c.sym);
    EXPECT_EQ(ReadPlayerControls().walkStrength, 0.0f) << c.name;
  }
}

TEST_F(ControlsTest, LeftStickWalksWithADeadZoneAndAnalogueSpeed) {
  // Speed lives only in walkStrength: the direction is a unit vector whenever the stick moves. The
  // dead zone's own value still counts as rest, just past it moves with strength near 0, and half
  // way from kPadDeadZone to kPadAxisMax gives 0.5.
  struct Case {
    const char* name;
    int16_t x, y;
    bool moves;
    float strength;
  } cases[] = {
      {"at rest", 0, 0, false, 0.0f},
      {"drifting", 5000, -4000, false, 0.0f},
      {"on the dead zone's edge", kPadDeadZone, 0, false, 0.0f},
      {"just past it, barely moving", kPadDeadZone + 10, 0, true, 0.0f},
      {"half way past it", int16_t(kPadDeadZone + (kPadAxisMax - kPadDeadZone) / 2), 0, true, 0.5f},
      {"full right", 32767, 0, true, 1.0f},
      {"full left at the extreme", -32768, 0, true, 1.0f},
      {"both extremes", -32768, -32768, true, 1.0f},
  };
  // The -32768 rows expect strength 1, so a push beyond kPadAxisMax, including a diagonal of both
  // extremes, is capped rather than going past 1.
  for (const Case& c : cases) {
    ResetInputState();
    Axis(kPadAxisLeftX, c.x);
    Axis(kPadAxisLeftY, c.y);
    PlayerControls controls = ReadPlayerControls();
    EXPECT_NEAR(controls.walkStrength, c.strength, 1e-3f) << c.name;
    float length = std::hypot(controls.walkX, controls.walkY);
    EXPECT_NEAR(length, c.moves ? 1.0f : 0.0f, 1e-5f) << c.name;
    if (c.moves) {
      EXPECT_EQ(controls.walkX > 0.0f, c.x > 0) << c.name;
    }
  }
}

// With the stick pushed right and W held, the key's direction replaces the stick's entirely: walkX
// is 0, not a blend.
TEST_F(ControlsTest, KeysWinOverTheStickWhileHeld) {
  Axis(kPadAxisLeftX, 20000);
  Key(SDL_KEYDOWN, kPlaceUp, kKeyW);
  PlayerControls controls = ReadPlayerControls();
  EXPECT_EQ(controls.walkX, 0.0f);
  EXPECT_EQ(controls.walkY, -1.0f);
  EXPECT_EQ(controls.walkStrength, 1.0f);
}

// Aiming follows whichever device moved last: mouse motion gives aimAtPointer with its position, a
// right stick past its dead zone takes it back.
TEST_F(ControlsTest, TheLastUsedDeviceAims) {
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.x = 300;
  motion.motion.y = 200;
  HandleInputEvent(motion);
  PlayerControls c = ReadPlayerControls();
  EXPECT_TRUE(c.aimAtPointer);
  EXPECT_EQ(c.pointerX, 300);

  // Drift on the right stick does not take the aim.
  Axis(kPadAxisRightX, 6000);
  EXPECT_TRUE(ReadPlayerControls().aimAtPointer);

  Axis(kPadAxisRightX, 0);
  // A full push up at -32768 yields an exact unit aim of (0, -1).
  Axis(kPadAxisRightY, -32768);
  c = ReadPlayerControls();
  EXPECT_FALSE(c.aimAtPointer);
  EXPECT_EQ(c.aimX, 0.0f);
  EXPECT_EQ(c.aimY, -1.0f);

  // Back at rest the stick keeps the aim but asks for no new facing.
  Axis(kPadAxisRightY, 300);
  c = ReadPlayerControls();
  EXPECT_FALSE(c.aimAtPointer);
  EXPECT_EQ(c.aimX, 0.0f);
  EXPECT_EQ(c.aimY, 0.0f);

  // Sending the same motion again reclaims the aim, so any mouse motion counts, even to the same
  // place.
  HandleInputEvent(motion);
  EXPECT_TRUE(ReadPlayerControls().aimAtPointer);
}

// A shove is a press, not a hold: after BeginInputFrame a button still down no longer shoves. The
// east button and start never shove.
TEST_F(ControlsTest, ShovesFromTheMouseTriggerShoulderAndLowerButtonOncePerPress) {
  EXPECT_FALSE(ReadPlayerControls().shove);
  for (uint8_t button : {kPadButtonSouth, kPadButtonRightShoulder}) {
    BeginInputFrame();
    Button(button, true);
    EXPECT_TRUE(ReadPlayerControls().shove) << int(button);
    BeginInputFrame();
    EXPECT_FALSE(ReadPlayerControls().shove) << "held is not pressed again";
    // Releasing before the next button lets each loop pass start from a fresh press.
    Button(button, false);
  }
  for (uint8_t button : {kPadButtonEast, kPadButtonStart}) {
    BeginInputFrame();
    Button(button, true);
    EXPECT_FALSE(ReadPlayerControls().shove) << int(button);
  }

  // The trigger rests at the bottom of its travel and counts past half way.
  BeginInputFrame();
  Axis(kPadAxisRightTrigger, -32768);
  Axis(kPadAxisRightTrigger, 0);
  EXPECT_FALSE(ReadPlayerControls().shove);
  Axis(kPadAxisRightTrigger, 32767);
  EXPECT_TRUE(ReadPlayerControls().shove);
  BeginInputFrame();
  Axis(kPadAxisRightTrigger, 30000);
  EXPECT_FALSE(ReadPlayerControls().shove) << "still pulled";
}

// A stick pushed down moves the menu once; 32000 still held is no new push, while going back to 0
// and on to -32768 pushes up within the same frame.
TEST_F(ControlsTest, MenusMoveWithStickAndDpadOnePushAtATime) {
  Axis(kPadAxisLeftY, 32767);
  EXPECT_TRUE(MenuDownPressed());
  EXPECT_FALSE(MenuUpPressed());
  BeginInputFrame();
  Axis(kPadAxisLeftY, 32000);
  EXPECT_FALSE(MenuDownPressed()) << "held down moves once";
  Axis(kPadAxisLeftY, 0);
  Axis(kPadAxisLeftY, -32768);
  EXPECT_TRUE(MenuUpPressed());

  BeginInputFrame();
  Hat(SDL_HAT_DOWN);
  EXPECT_TRUE(MenuDownPressed());
  BeginInputFrame();
  // Adding the right bit to a held down is not a new down push; going to up is a new up push.
  Hat(SDL_HAT_DOWN | SDL_HAT_RIGHT);
  EXPECT_FALSE(MenuDownPressed());
  Hat(SDL_HAT_UP);
  EXPECT_TRUE(MenuUpPressed());

  BeginInputFrame();
  // 'z' in W's place moves the menu up, so menus also read keys by place.
  Key(SDL_KEYDOWN, kPlaceUp, 'z');
  EXPECT_TRUE(MenuUpPressed()) << "by place";
}

TEST_F(ControlsTest, ButtonsChooseGoBackAndPause) {
  struct Case {
    uint8_t button;
    bool choose, back, pause;
  } cases[] = {{kPadButtonSouth, true, false, false},
               {kPadButtonEast, false, true, false},
               {kPadButtonStart, false, false, true},
               {kPadButtonNorth, false, false, false}};
  for (const Case& c : cases) {
    BeginInputFrame();
    Button(c.button, true);
    EXPECT_EQ(MenuChoosePressed(), c.choose) << int(c.button);
    EXPECT_EQ(MenuBackPressed(), c.back) << int(c.button);
    EXPECT_EQ(PausePressed(), c.pause) << int(c.button);
    Button(c.button, false);
  }
}

// Losing the pad drops connected, lets go of the stick, buttons and right stick, and hands the aim
// back to the pointer; lostThisFrame lasts only until the next BeginInputFrame.
TEST_F(ControlsTest, AnUnpluggedPadLetsGoOfEverything) {
  PadEvent(kPadConnectedEvent);
  Axis(kPadAxisLeftX, 32767);
  Button(kPadButtonSouth, true);
  Axis(kPadAxisRightY, 32767);
  BeginInputFrame();
  PadEvent(kPadLostEvent);
  EXPECT_TRUE(gamepad.lostThisFrame);
  EXPECT_FALSE(gamepad.connected);
  PlayerControls c = ReadPlayerControls();
  EXPECT_EQ(c.walkStrength, 0.0f);
  EXPECT_TRUE(c.aimAtPointer);
  BeginInputFrame();
  EXPECT_FALSE(gamepad.lostThisFrame);

  // A second loss report without a pad is not a new loss.
  PadEvent(kPadLostEvent);
  EXPECT_FALSE(gamepad.lostThisFrame);
}

}  // namespace
