// Every command of watching a recorded game comes from a key and from a
// gamepad button, fed as SDL events, and from nothing else.

#include "shell/watch_controls.h"

#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <functional>

#include "match/gamepad_layout.h"
#include "shell/input.h"
#include "shell/keys.h"

namespace {

using Pick = std::function<bool(const WatchCommands&)>;

// The commands set: each must be the one the input means.
int CountSet(const WatchCommands& c) {
  return int(c.pause) + int(c.back) + int(c.forth) + int(c.slower) + int(c.faster) +
         int(c.restart) + int(c.stop);
}

void Key(int sym) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLKey(sym);
  HandleInputEvent(e);
}

void Button(uint8_t button) {
  SDL_Event e{};
  e.type = SDL_JOYBUTTONDOWN;
  e.jbutton.button = button;
  HandleInputEvent(e);
}

void Hat(uint8_t value) {
  SDL_Event e{};
  e.type = SDL_JOYHATMOTION;
  e.jhat.value = value;
  HandleInputEvent(e);
}

TEST(WatchControlsTest, EveryCommandHasAKeyAndAGamepadButton) {
  struct Case {
    const char* name;
    std::function<void()> press;
    Pick command;
  } cases[] = {
      {"Space", [] { Key(kKeySpace); }, [](auto& c) { return c.pause; }},
      {"pad A", [] { Button(kPadButtonSouth); }, [](auto& c) { return c.pause; }},
      {"pad Start", [] { Button(kPadButtonStart); }, [](auto& c) { return c.pause; }},
      {"Left", [] { Key(kKeyLeft); }, [](auto& c) { return c.back; }},
      {"d-pad left", [] { Hat(SDL_HAT_LEFT); }, [](auto& c) { return c.back; }},
      {"Right", [] { Key(kKeyRight); }, [](auto& c) { return c.forth; }},
      {"d-pad right", [] { Hat(SDL_HAT_RIGHT); }, [](auto& c) { return c.forth; }},
      {"[", [] { Key(kKeyLeftBracket); }, [](auto& c) { return c.slower; }},
      {"keypad -", [] { Key(kKeyKeypadMinus); }, [](auto& c) { return c.slower; }},
      {"left shoulder", [] { Button(kPadButtonLeftShoulder); }, [](auto& c) { return c.slower; }},
      {"]", [] { Key(kKeyRightBracket); }, [](auto& c) { return c.faster; }},
      {"keypad +", [] { Key(kKeyKeypadPlus); }, [](auto& c) { return c.faster; }},
      {"right shoulder", [] { Button(kPadButtonRightShoulder); }, [](auto& c) { return c.faster; }},
      {"Home", [] { Key(kKeyHome); }, [](auto& c) { return c.restart; }},
      {"pad Back", [] { Button(kPadButtonBack); }, [](auto& c) { return c.restart; }},
      {"Escape", [] { Key(kKeyEscape); }, [](auto& c) { return c.stop; }},
      {"pad B", [] { Button(kPadButtonEast); }, [](auto& c) { return c.stop; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetInputState();
    BeginInputFrame();
    c.press();
    const WatchCommands commands = ReadWatchCommands();
    EXPECT_TRUE(c.command(commands));
    EXPECT_EQ(CountSet(commands), 1);
    EXPECT_TRUE(commands.anyInput);
    // A new frame forgets the press.
    BeginInputFrame();
    EXPECT_EQ(CountSet(ReadWatchCommands()), 0);
  }

  // The main keyboard's - and + stay the volume's; other keys only show the bar.
  for (int sym : {kKeyMinus, kKeyPlus, kKeyM}) {
    ResetInputState();
    BeginInputFrame();
    Key(sym);
    const WatchCommands commands = ReadWatchCommands();
    EXPECT_EQ(CountSet(commands), 0) << sym;
    EXPECT_TRUE(commands.anyInput) << sym;
  }
  ResetInputState();
}

}  // namespace
