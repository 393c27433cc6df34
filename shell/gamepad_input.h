#pragma once
// The gamepad's part of the input state: its axes and buttons as its events
// left them, and what happened to it during this frame. Fed by the input
// module's HandleInputEvent (and by tests directly); read through the
// questions in shell/controls.h.

#include <cstdint>

struct GamepadState {
  bool connected = false;
  int16_t axes[6] = {};
  uint32_t buttonsHeld = 0;     // one bit per button number
  uint32_t buttonsPressed = 0;  // buttons that went down during this frame
  uint8_t hat = 0;              // SDL_HAT_* bits of the d-pad
  uint8_t hatPressed = 0;       // d-pad directions that came on this frame
  // The left stick was pushed up or down past half its travel, and the right
  // trigger pulled past half, during this frame.
  bool stickUpPressed = false;
  bool stickDownPressed = false;
  bool triggerPressed = false;
  // The right stick aimed after the pointer last moved: it has the aim.
  bool stickAims = false;
  bool lostThisFrame = false;  // unplugged during this frame
};

extern GamepadState gamepad;

// Forgets this frame's presses; called by BeginInputFrame.
void BeginGamepadFrame();
void InputPadAxis(uint8_t axis, int16_t value);
void InputPadButton(uint8_t button, bool down);
void InputPadHat(uint8_t value);
void InputPadConnected();
// Everything released, and lostThisFrame set.
void InputPadLost();
// The pointer moved: the mouse has the aim again.
void InputPointerAims();

bool PadButtonPressed(uint8_t button);
void ResetGamepadState();
