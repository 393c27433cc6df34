/*
 * Maps this frame's presses to replay-watching commands. Each command is the OR of one or more
 * keys and a pad button or hat direction.
 */
#include "shell/watch_controls.h"

#include <SDL/SDL.h>

#include "match/gamepad_layout.h"
#include "shell/gamepad_input.h"
#include "shell/input.h"
#include "shell/keys.h"

WatchCommands ReadWatchCommands() {
  WatchCommands c;
  c.pause = KeyPressed(kKeySpace) || PadButtonPressed(kPadButtonSouth) ||
            PadButtonPressed(kPadButtonStart);
  c.back = KeyPressed(kKeyLeft) || (gamepad.hatPressed & SDL_HAT_LEFT) != 0;
  c.forth = KeyPressed(kKeyRight) || (gamepad.hatPressed & SDL_HAT_RIGHT) != 0;
  c.slower = KeyPressed(kKeyLeftBracket) || KeyPressed(kKeyKeypadMinus) ||
             PadButtonPressed(kPadButtonLeftShoulder);
  c.faster = KeyPressed(kKeyRightBracket) || KeyPressed(kKeyKeypadPlus) ||
             PadButtonPressed(kPadButtonRightShoulder);
  c.restart = KeyPressed(kKeyHome) || PadButtonPressed(kPadButtonBack);
  c.stop = KeyPressed(kKeyEscape) || PadButtonPressed(kPadButtonEast);
  // The gamepad masks are compared with zero as a whole, so any set bit counts.
  c.anyInput = !keysPressed.empty() || !mouseButtonsPressed.empty() ||
               gamepad.buttonsPressed != 0 || gamepad.hatPressed != 0;
  return c;
}
