#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "shell/input.h"
#include "shell/keys.h"

namespace {

KeyRecord Key(int sym, uint8_t scancode, uint16_t unicode = 0) {
  KeyRecord k;
  k.sym = sym;
  k.scancode = scancode;
  k.unicode = unicode;
  return k;
}

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetInputState(); }
  void TearDown() override { ResetInputState(); }
  void Type(const std::string& text) {
    for (char c : text) InputKeyDown(Key(c, uint8_t(c), uint16_t(c)));
  }
};

TEST_F(InputTest, PressedLastsOneFrameHeldUntilReleasedByScancode) {
  BeginInputFrame();
  InputKeyDown(Key(kKeyW, 25));
  InputKeyDown(Key(kKeyW, 25));  // twice in a frame is still one press
  EXPECT_TRUE(KeyPressed(kKeyW));
  EXPECT_TRUE(KeyHeld(kKeyW));
  EXPECT_FALSE(KeyPressed(kKeyA));

  BeginInputFrame();
  EXPECT_FALSE(KeyPressed(kKeyW));
  EXPECT_TRUE(KeyHeld(kKeyW));

  // Held keys are matched by scan code: a release with another scan code
  // leaves the key held even if its symbol matched.
  InputKeyUp(26);
  EXPECT_TRUE(KeyHeld(kKeyW));
  InputKeyUp(25);
  EXPECT_FALSE(KeyHeld(kKeyW));
  InputKeyUp(25);  // nothing left to release: no effect
  EXPECT_FALSE(KeyHeld(kKeyW));
}

// A browser repeats a key's key-down while it stays down. Each repeat is a
// press again (a menu steps on, a held Backspace goes on deleting), but one
// key-up lets the key go: a key left held would walk the figure for good.
TEST_F(InputTest, ARepeatingKeyIsPressedAgainAndLetGoOnce) {
  InputKeyDown(Key(kKeyS, 39));
  InputKeyDown(Key(kKeyD, 40));
  for (int frame = 0; frame < 3; ++frame) {
    BeginInputFrame();
    InputKeyDown(Key(kKeyS, 39));
    EXPECT_TRUE(KeyPressed(kKeyS));
  }
  InputKeyUp(39);
  EXPECT_FALSE(KeyHeld(kKeyS));
  EXPECT_TRUE(KeyHeld(kKeyD));

  ResetText();
  textEntryActive = true;
  Type("ab");
  for (int i = 0; i < 2; ++i) InputKeyDown(Key(kKeyBackspace, 22));
  EXPECT_STREQ(textInput, "");
  InputKeyUp(22);
  EXPECT_FALSE(KeyHeld(kKeyBackspace));
}

TEST_F(InputTest, SdlEventsAreRecorded) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_RETURN;
  e.key.keysym.scancode = 36;
  HandleInputEvent(e);
  e = SDL_Event{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = 1000;
  e.motion.y = 700;
  HandleInputEvent(e);
  e = SDL_Event{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  HandleInputEvent(e);
  e = SDL_Event{};
  e.type = SDL_MOUSEBUTTONUP;
  e.button.button = SDL_BUTTON_RIGHT;
  HandleInputEvent(e);

  EXPECT_TRUE(KeyPressed(kKeyReturn));
  EXPECT_EQ(mouseX, 1000);
  EXPECT_EQ(mouseY, 700);
  EXPECT_TRUE(MouseButtonPressed(kMouseLeft));
  EXPECT_FALSE(MouseButtonPressed(3));

  e = SDL_Event{};
  e.type = SDL_KEYUP;
  e.key.keysym.sym = SDLK_RETURN;
  e.key.keysym.scancode = 36;
  HandleInputEvent(e);
  EXPECT_FALSE(KeyHeld(kKeyReturn));
  BeginInputFrame();
  EXPECT_FALSE(MouseButtonPressed(kMouseLeft));
  EXPECT_EQ(mouseX, 1000);
}

TEST_F(InputTest, TextEntryFiltersLimitsAndEdits) {
  textInputLimit = 16;
  ResetText();
  BeginTextEntry();
  BeginInputFrame();
  Type("Jo & #1");
  InputKeyDown(Key(0, 50, 0xE9));  // an accented letter is never added
  InputKeyDown(Key(9, 23, 9));     // nor a control character
  EXPECT_STREQ(textInput, "Jo & #1");
  EXPECT_EQ(textInputLength, 8);
  EXPECT_TRUE(textInputChanged);
  // Typed keys also count as pressed keys.
  EXPECT_TRUE(KeyPressed('J'));

  Type("abcdefghijklmnop");  // only 9 more fit
  EXPECT_STREQ(textInput, "Jo & #1abcdefghi");
  BeginInputFrame();
  Type("x");
  EXPECT_FALSE(textInputChanged);
  EXPECT_STREQ(textInput, "Jo & #1abcdefghi");

  InputKeyDown(Key(kKeyBackspace, 22, 8));
  EXPECT_TRUE(textInputChanged);
  EXPECT_STREQ(textInput, "Jo & #1abcdefgh");
}

TEST_F(InputTest, BackspaceOnEmptyTextStaysEmptyButCountsAsChange) {
  ResetText();
  BeginTextEntry();
  BeginInputFrame();
  InputKeyDown(Key(kKeyBackspace, 22, 8));
  EXPECT_TRUE(textInputChanged);
  EXPECT_STREQ(textInput, "");
  EXPECT_EQ(textInputLength, 1);
}

TEST_F(InputTest, TextIsIgnoredOutsideTextEntryAndBeginForgetsHeldKeys) {
  ResetText();
  InputKeyDown(Key(kKeyZ, 52, 'z'));
  EXPECT_STREQ(textInput, "");
  EXPECT_TRUE(KeyHeld(kKeyZ));
  BeginTextEntry();
  EXPECT_FALSE(KeyHeld(kKeyZ));
  InputKeyUp(52);  // finds no record
  EXPECT_FALSE(KeyHeld(kKeyZ));
  EndTextEntry();
  EXPECT_FALSE(textEntryActive);
}

}  // namespace
