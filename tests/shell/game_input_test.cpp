// The game's part of the input state as one record: a record put back into
// the input state answers the game's questions as the record says, and is
// read back unchanged.

#include <gtest/gtest.h>

#include "shell/game_input.h"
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
  };
  for (const GameInput& input : cases) {
    ResetInputState();
    // Whatever was there before goes.
    InputKeyDown(KeyRecord{uint8_t(kKeyZ), kKeyZ, 0, 0});
    InputKeyDown(KeyRecord{uint8_t(kKeyS), kKeyS, 0, 0});
    InputMouseButtonDown(3);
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
  }
  ResetInputState();
}

TEST(GameInputTest, KeysTheGameDoesNotReadStayOutOfTheRecord) {
  ResetInputState();
  InputKeyDown(KeyRecord{uint8_t(kKeyZ), kKeyZ, 0, 0});
  InputKeyDown(KeyRecord{uint8_t(kKeyM), kKeyM, 0, 0});
  InputMouseButtonDown(3);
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
