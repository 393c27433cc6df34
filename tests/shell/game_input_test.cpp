// The game's part of the input state as one record: a record put back into
// the input state answers the game's questions as the record says, and is
// read back unchanged.

#include <gtest/gtest.h>

#include "shell/controls.h"
#include "shell/game_input.h"
#include "shell/gamepad_input.h"
#include "match/gamepad_layout.h"
#include "shell/input.h"
#include "shell/keys.h"

namespace {

TEST(GameInputTest, ARecordPutBackAnswersAsItSays) {
  const GameInput cases[] = {
      {},
      {kHeldW | kHeldD, 0, 512, 400},
      {kHeldAll, kPressAll, -5, 70000},
      {kHeldA, kPressLeftButton, 0, 0},
      {0, kPressEscape | kPressReturn, 1023, 767},
      {0, kPressPadTrigger | kPressPadLost, 0, 0, 16000, -12000, -32768, 5, true},
      {kHeldD, kPressPadStart, 10, 20, 0, 0, 9000, 0, false},
      {0, kPressPadSouth | kPressPadShoulder, 0, 0, -32768, 32767, 0, 0, true},
  };
  for (const GameInput& input : cases) {
    ResetInputState();
    // Whatever was there before goes.
    InputKeyDown(KeyRecord{uint8_t(kKeyZ), kKeyZ, 0, 0});
    InputKeyDown(KeyRecord{uint8_t(kKeyS), kKeyS, 0, 0});
    InputMouseButtonDown(3);
    InputPadButton(kPadButtonEast, true);
    InputPadAxis(kPadAxisRightTrigger, 32767);
    InputPadAxis(kPadAxisLeftY, -32768);
    ApplyGameInput(input);
    EXPECT_EQ(CurrentGameInput(), input);
    EXPECT_FALSE(KeyPressed(kKeyZ));
    EXPECT_EQ(KeyHeld(kKeyS), (input.held & kHeldS) != 0);
    EXPECT_EQ(KeyHeld(kKeyW), (input.held & kHeldW) != 0);
    EXPECT_EQ(KeyPressed(kKeyEscape), (input.pressed & kPressEscape) != 0);
    EXPECT_EQ(KeyPressed(kKeySpace), (input.pressed & kPressSpace) != 0);
    EXPECT_EQ(MouseButtonPressed(kMouseLeft), (input.pressed & kPressLeftButton) != 0);
    EXPECT_FALSE(MouseButtonPressed(3));
    EXPECT_EQ(mouseX, input.pointerX);
    EXPECT_EQ(mouseY, input.pointerY);
    EXPECT_FALSE(PadButtonPressed(kPadButtonEast));
    EXPECT_FALSE(gamepad.stickUpPressed);
    EXPECT_EQ(PausePressed(), (input.pressed & (kPressEscape | kPressPadStart)) != 0);
    EXPECT_EQ(gamepad.lostThisFrame, (input.pressed & kPressPadLost) != 0);
    PlayerControls controls = ReadPlayerControls();
    uint16_t shoves = kPressLeftButton | kPressPadSouth | kPressPadShoulder | kPressPadTrigger;
    EXPECT_EQ(controls.shove, (input.pressed & shoves) != 0);
    EXPECT_EQ(controls.aimAtPointer, !input.stickAims);
    // The stick walks only while no walking key is held.
    if (input.held == 0) {
      EXPECT_EQ(controls.walkStrength > 0.0f, input.leftX != 0);
    }
  }
  ResetInputState();
}

TEST(GameInputTest, KeysTheGameDoesNotReadStayOutOfTheRecord) {
  ResetInputState();
  InputKeyDown(KeyRecord{uint8_t(kKeyZ), kKeyZ, 0, 0});
  InputKeyDown(KeyRecord{uint8_t(kKeyM), kKeyM, 0, 0});
  InputKeyDown(KeyRecord{uint8_t(kKeyF1), kKeyF1, 0, 0});
  InputMouseButtonDown(3);
  // Nor the pad's menu buttons, d-pad and left trigger.
  InputPadConnected();
  InputPadButton(kPadButtonEast, true);
  InputPadHat(1);
  InputPadAxis(kPadAxisLeftTrigger, 32767);
  EXPECT_EQ(CurrentGameInput(), GameInput{});
  ResetInputState();
}

// Walking is read by the key's place or from the arrows, whatever the layout
// names the key: the record holds the direction walked.
TEST(GameInputTest, WalkingByPlaceOrArrowIsRecordedAsTheDirection) {
  ResetInputState();
  InputKeyDown(KeyRecord{kPlaceUp, 'z', 0, 0});  // AZERTY's key in W's place
  InputKeyDown(KeyRecord{0, kKeyRight, 0, 0});
  GameInput input = CurrentGameInput();
  EXPECT_EQ(input.held, kHeldW | kHeldD);
  ResetInputState();
  ApplyGameInput(input);
  EXPECT_TRUE(PlaceHeld(kPlaceUp));
  EXPECT_TRUE(PlaceHeld(kPlaceRight));
  EXPECT_FALSE(PlaceHeld(kPlaceLeft));
  ResetInputState();
}

}  // namespace
