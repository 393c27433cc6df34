/*
 * Converts between the live input state and a GameInput record of held and pressed bits, pointer
 * position and stick axes. CurrentGameInput walks three fixed tables plus the mouse and trigger
 * flags to set bits. ApplyGameInput clears the state and writes records back from the same tables,
 * so reading straight after applying yields the same record. The tables are the single mapping
 * both directions share, so a new bit must be added to the table and read back identically.
 */
#include "shell/game_input.h"

#include "shell/gamepad_input.h"
#include "match/gamepad_layout.h"
#include "shell/input.h"
#include "shell/keys.h"

namespace {
struct KeyBit {
  int sym;
  uint16_t bit;
};
struct PadBit {
  uint8_t button;
  uint16_t bit;
};
// Walking reads a key by its place on the keyboard, or the arrow.
struct WalkBit {
  int sym;
  uint8_t place;
  int arrow;
  uint8_t bit;
};
// A walking bit is set when the key at the place or its arrow is held; the symbol is only written
// back when applying.
constexpr WalkBit kHeldKeys[] = {{kKeyW, kPlaceUp, kKeyUp, kHeldW},
                                 {kKeyA, kPlaceLeft, kKeyLeft, kHeldA},
                                 {kKeyS, kPlaceDown, kKeyDown, kHeldS},
                                 {kKeyD, kPlaceRight, kKeyRight, kHeldD}};
constexpr KeyBit kPressedKeys[] = {
    {kKeyEscape, kPressEscape}, {kKeyReturn, kPressReturn}, {kKeySpace, kPressSpace}};
constexpr PadBit kPadPresses[] = {{kPadButtonSouth, kPressPadSouth},
                                  {kPadButtonRightShoulder, kPressPadShoulder},
                                  {kPadButtonStart, kPressPadStart}};

// The scan code is the symbol's low byte, e.g. kKeyReturn 13 gives 13; KeyPressed matches only the
// symbol.
KeyRecord RecordFor(int sym) { return KeyRecord{uint8_t(sym & 0xFF), sym, 0, 0}; }
}  // namespace

GameInput CurrentGameInput() {
  GameInput input;
  for (const WalkBit& k : kHeldKeys)
    if (PlaceHeld(k.place) || KeyHeld(k.arrow)) input.held |= k.bit;
  for (const KeyBit& k : kPressedKeys)
    if (KeyPressed(k.sym)) input.pressed |= k.bit;
  if (MouseButtonPressed(kMouseLeft)) input.pressed |= kPressLeftButton;
  for (const PadBit& b : kPadPresses)
    if (PadButtonPressed(b.button)) input.pressed |= b.bit;
  if (gamepad.triggerPressed) input.pressed |= kPressPadTrigger;
  if (gamepad.lostThisFrame) input.pressed |= kPressPadLost;
  input.pointerX = mouseX;
  input.pointerY = mouseY;
  input.leftX = gamepad.axes[kPadAxisLeftX];
  input.leftY = gamepad.axes[kPadAxisLeftY];
  input.rightX = gamepad.axes[kPadAxisRightX];
  input.rightY = gamepad.axes[kPadAxisRightY];
  input.stickAims = gamepad.stickAims;
  return input;
}

void ApplyGameInput(const GameInput& input) {
  keysHeld.clear();
  keysPressed.clear();
  mouseButtonsPressed.clear();
  for (const WalkBit& k : kHeldKeys)
    if (input.held & k.bit) keysHeld.push_back(KeyRecord{k.place, k.sym, 0, 0});
  for (const KeyBit& k : kPressedKeys)
    if (input.pressed & k.bit) keysPressed.push_back(RecordFor(k.sym));
  if (input.pressed & kPressLeftButton) mouseButtonsPressed.push_back(uint8_t(kMouseLeft));
  mouseX = input.pointerX;
  mouseY = input.pointerY;

  // Clears the pad's per-frame flags first, so only the record's pad presses remain this frame.
  BeginGamepadFrame();
  for (const PadBit& b : kPadPresses)
    if (input.pressed & b.bit) gamepad.buttonsPressed |= uint32_t(1) << b.button;
  gamepad.triggerPressed = (input.pressed & kPressPadTrigger) != 0;
  gamepad.lostThisFrame = (input.pressed & kPressPadLost) != 0;
  gamepad.axes[kPadAxisLeftX] = input.leftX;
  gamepad.axes[kPadAxisLeftY] = input.leftY;
  gamepad.axes[kPadAxisRightX] = input.rightX;
  gamepad.axes[kPadAxisRightY] = input.rightY;
  gamepad.stickAims = input.stickAims;
}
