#pragma once
// What a match reads from one update's input: the player's walk, aim and
// shove, the pause, and the turning of a tutorial page, the same from every
// device.

#include <cstdint>

#include "match/game_input.h"

// What the player's figure is asked to do during this update.
struct PlayerControls {
  // Walking direction (unit length, or 0) and how much of the top speed it
  // asks for: 1 from the keys, the stick's tilt past its dead zone from the
  // left stick.
  float walkX = 0.0f, walkY = 0.0f;
  float walkStrength = 0.0f;
  // Aim: at the pointer, or, when the right stick was used last, along the
  // stick (aimX, aimY), which is (0, 0) while the stick rests: keep facing.
  bool aimAtPointer = true;
  int32_t pointerX = 0, pointerY = 0;
  float aimX = 0.0f, aimY = 0.0f;
  bool shove = false;
};

PlayerControls ControlsOf(const GameInput& input);
// Escape or Start: pauses and resumes.
bool PauseAsked(const GameInput& input);
// Return, space, the lower face button or a left click turn a tutorial page.
bool PageTurnAsked(const GameInput& input);
