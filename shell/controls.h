#pragma once
// The questions the game asks of the keyboard, mouse and gamepad together,
// so that every device steers the same way and no game logic reads a device.

#include <cstdint>

// What the player's figure is asked to do during this frame.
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

PlayerControls ReadPlayerControls();

// Menus: up and down (arrows, W and S by name and by place, stick, d-pad),
// choose (Return, space, the lower face button), back (the right face button).
bool MenuUpPressed();
bool MenuDownPressed();
bool MenuChoosePressed();
bool MenuBackPressed();
// Pauses and resumes: Escape or Start.
bool PausePressed();
