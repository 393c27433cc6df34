#include "shell/game_input.h"

#include "shell/input.h"
#include "shell/keys.h"

namespace {
struct KeyBit {
  int sym;
  uint8_t bit;
};
// Walking reads a key by its place on the keyboard, or the arrow.
struct WalkBit {
  int sym;
  uint8_t place;
  int arrow;
  uint8_t bit;
};
constexpr WalkBit kHeldKeys[] = {{kKeyW, kPlaceUp, kKeyUp, kHeldW},
                                 {kKeyA, kPlaceLeft, kKeyLeft, kHeldA},
                                 {kKeyS, kPlaceDown, kKeyDown, kHeldS},
                                 {kKeyD, kPlaceRight, kKeyRight, kHeldD}};
constexpr KeyBit kPressedKeys[] = {
    {kKeyEscape, kPressEscape}, {kKeyReturn, kPressReturn}, {kKeySpace, kPressSpace}};

KeyRecord RecordFor(int sym) { return KeyRecord{uint8_t(sym & 0xFF), sym, 0, 0}; }
}  // namespace

GameInput CurrentGameInput() {
  GameInput input;
  for (const WalkBit& k : kHeldKeys)
    if (PlaceHeld(k.place) || KeyHeld(k.arrow)) input.held |= k.bit;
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
  for (const WalkBit& k : kHeldKeys)
    if (input.held & k.bit) keysHeld.push_back(KeyRecord{k.place, k.sym, 0, 0});
  for (const KeyBit& k : kPressedKeys)
    if (input.pressed & k.bit) keysPressed.push_back(RecordFor(k.sym));
  if (input.pressed & kPressLeftButton) mouseButtonsPressed.push_back(uint8_t(kMouseLeft));
  mouseX = input.pointerX;
  mouseY = input.pointerY;
}
