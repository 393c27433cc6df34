#include "shell/game_input.h"

#include "shell/input.h"
#include "shell/keys.h"

namespace {
struct KeyBit {
  int sym;
  uint8_t bit;
};
constexpr KeyBit kHeldKeys[] = {{kKeyW, kHeldW}, {kKeyA, kHeldA}, {kKeyS, kHeldS}, {kKeyD, kHeldD}};
constexpr KeyBit kPressedKeys[] = {
    {kKeyEscape, kPressEscape}, {kKeyReturn, kPressReturn}, {kKeySpace, kPressSpace}};

KeyRecord RecordFor(int sym) { return KeyRecord{uint8_t(sym & 0xFF), sym, 0, 0}; }
}  // namespace

GameInput CurrentGameInput() {
  GameInput input;
  for (const KeyBit& k : kHeldKeys)
    if (KeyHeld(k.sym)) input.held |= k.bit;
  for (const KeyBit& k : kPressedKeys)
    if (KeyPressed(k.sym)) input.pressed |= k.bit;
  if (MouseButtonPressed(kMouseLeft)) input.pressed |= kPressLeftButton;
  input.pointerX = mouseX;
  input.pointerY = mouseY;
  return input;
}

void ApplyGameInput(const GameInput& input) {
  keysHeld.clear();
  keysPressed.clear();
  mouseButtonsPressed.clear();
  for (const KeyBit& k : kHeldKeys)
    if (input.held & k.bit) keysHeld.push_back(RecordFor(k.sym));
  for (const KeyBit& k : kPressedKeys)
    if (input.pressed & k.bit) keysPressed.push_back(RecordFor(k.sym));
  if (input.pressed & kPressLeftButton) mouseButtonsPressed.push_back(uint8_t(kMouseLeft));
  mouseX = input.pointerX;
  mouseY = input.pointerY;
}
