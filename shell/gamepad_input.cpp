/*
 * Holds the gamepad state that SDL joystick events update and the menus and GameInput read. Axes,
 * held buttons and hat persist across frames. Pressed flags are set only on edges and cleared by
 * BeginGamepadFrame.
 */
#include "shell/gamepad_input.h"

#include "match/gamepad_layout.h"

GamepadState gamepad;

namespace {

// In 64 bits: two axes at -32768 square to more than 32 bits hold.
bool RightStickOut() {
  int64_t x = gamepad.axes[kPadAxisRightX], y = gamepad.axes[kPadAxisRightY];
  return x * x + y * y > int64_t(kPadDeadZone) * kPadDeadZone;
}

}  // namespace

void BeginGamepadFrame() {
  gamepad.buttonsPressed = 0;
  gamepad.hatPressed = 0;
  gamepad.stickUpPressed = false;
  gamepad.stickDownPressed = false;
  gamepad.triggerPressed = false;
  gamepad.lostThisFrame = false;
}

void InputPadAxis(uint8_t axis, int16_t value) {
  if (axis >= kPadAxes) return;
  int16_t before = gamepad.axes[axis];
  gamepad.axes[axis] = value;
  if (axis == kPadAxisLeftY) {
    // Only the crossing counts: a stick held up sets stickUpPressed once, not every frame.
    if (before > -kPadPressTravel && value <= -kPadPressTravel) gamepad.stickUpPressed = true;
    if (before < kPadPressTravel && value >= kPadPressTravel) gamepad.stickDownPressed = true;
  }
  if (axis == kPadAxisRightTrigger && before < kPadPressTravel && value >= kPadPressTravel)
    gamepad.triggerPressed = true;
  if ((axis == kPadAxisRightX || axis == kPadAxisRightY) && RightStickOut())
    gamepad.stickAims = true;
}

void InputPadButton(uint8_t button, bool down) {
  // Buttons 32 and above cannot fit the 32-bit masks and are ignored.
  if (button >= 32) return;
  uint32_t bit = uint32_t(1) << button;
  if (down) {
    gamepad.buttonsHeld |= bit;
    gamepad.buttonsPressed |= bit;
  } else {
    gamepad.buttonsHeld &= ~bit;
  }
}

void InputPadHat(uint8_t value) {
  // Only newly lit directions count: going from SDL_HAT_UP to UP plus RIGHT adds RIGHT alone.
  gamepad.hatPressed |= uint8_t(value & ~gamepad.hat);
  gamepad.hat = value;
}

void InputPadConnected() { gamepad.connected = true; }

void InputPadLost() {
  bool wasConnected = gamepad.connected;
  ResetGamepadState();
  // Set only if a connection was known, so a lost event for a pad never announced is not reported.
  gamepad.lostThisFrame = wasConnected;
}

void InputPointerAims() { gamepad.stickAims = false; }

bool PadButtonPressed(uint8_t button) {
  return button < 32 && (gamepad.buttonsPressed & (uint32_t(1) << button)) != 0;
}

void ResetGamepadState() { gamepad = GamepadState(); }
