#pragma once
// The questions the game asks of the keyboard, mouse and gamepad together,
// so that every device steers the same way and no game logic reads a device.

#include <cstdint>

#include "match/controls.h"

// The player's controls from the current input state.
PlayerControls ReadPlayerControls();

// Menus: up and down (arrows, W and S by name and by place, stick, d-pad),
// choose (Return, space, the lower face button), back (the right face button).
bool MenuUpPressed();
bool MenuDownPressed();
// Left and right between the columns of a page: arrows, A and D by name and
// by place, the d-pad.
bool MenuLeftPressed();
bool MenuRightPressed();
bool MenuChoosePressed();
bool MenuBackPressed();
// Pauses and resumes: Escape or Start.
bool PausePressed();
