#pragma once
// What one update of a game reads from the player, as one small record: the
// walking keys held, the presses of this frame a game reacts to, and the
// pointer. A replay stores one of these per update and puts it back into the
// input state before replaying that update.

#include <cstdint>

// Walking keys held.
constexpr uint8_t kHeldW = 1 << 0;
constexpr uint8_t kHeldA = 1 << 1;
constexpr uint8_t kHeldS = 1 << 2;
constexpr uint8_t kHeldD = 1 << 3;
constexpr uint8_t kHeldAll = kHeldW | kHeldA | kHeldS | kHeldD;

// Presses of this frame: pause and resume, leaving a paused game, turning a
// tutorial page, shoving.
constexpr uint8_t kPressEscape = 1 << 0;
constexpr uint8_t kPressReturn = 1 << 1;
constexpr uint8_t kPressSpace = 1 << 2;
constexpr uint8_t kPressLeftButton = 1 << 3;
constexpr uint8_t kPressAll = kPressEscape | kPressReturn | kPressSpace | kPressLeftButton;

struct GameInput {
  uint8_t held = 0;
  uint8_t pressed = 0;
  int32_t pointerX = 0;
  int32_t pointerY = 0;

  bool operator==(const GameInput&) const = default;
};

// The game's part of the current input state.
GameInput CurrentGameInput();
// Replaces the input state with one that answers every question a game asks
// exactly as the record says (text entry is left alone).
void ApplyGameInput(const GameInput& input);
