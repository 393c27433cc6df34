/*
 * Answers the menu and pause questions by OR-ing this frame's presses: keys by symbol and by
 * place, pad buttons, stick edges and newly lit d-pad bits. Player controls are derived only from
 * the GameInput record, not from the devices. Left and right take no stick, only keys and the
 * d-pad.
 */
#include "shell/controls.h"

#include <SDL/SDL.h>

#include "shell/gamepad_input.h"
#include "match/gamepad_layout.h"
#include "shell/game_input.h"
#include "shell/input.h"
#include "shell/keys.h"

PlayerControls ReadPlayerControls() { return ControlsOf(CurrentGameInput()); }

bool MenuUpPressed() {
  return KeyPressed(kKeyUp) || KeyPressed(kKeyW) || PlacePressed(kPlaceUp) ||
         gamepad.stickUpPressed || (gamepad.hatPressed & SDL_HAT_UP) != 0;
}

bool MenuDownPressed() {
  return KeyPressed(kKeyDown) || KeyPressed(kKeyS) || PlacePressed(kPlaceDown) ||
         gamepad.stickDownPressed || (gamepad.hatPressed & SDL_HAT_DOWN) != 0;
}

bool MenuLeftPressed() {
  return KeyPressed(kKeyLeft) || KeyPressed(kKeyA) || PlacePressed(kPlaceLeft) ||
         (gamepad.hatPressed & SDL_HAT_LEFT) != 0;
}

bool MenuRightPressed() {
  return KeyPressed(kKeyRight) || KeyPressed(kKeyD) || PlacePressed(kPlaceRight) ||
         (gamepad.hatPressed & SDL_HAT_RIGHT) != 0;
}

bool MenuChoosePressed() {
  return KeyPressed(kKeyReturn) || KeyPressed(kKeySpace) || PadButtonPressed(kPadButtonSouth);
}

// Back has no keyboard key here; Escape belongs to PausePressed.
bool MenuBackPressed() { return PadButtonPressed(kPadButtonEast); }

bool PausePressed() { return KeyPressed(kKeyEscape) || PadButtonPressed(kPadButtonStart); }
