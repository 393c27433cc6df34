#pragma once
// What one update of a game reads from the player, as one small record: the
// walking keys held, the presses of this frame a game reacts to, the pointer,
// the gamepad's sticks, and whether the help overlay holds the game. A match
// steps on one of these; a replay stores one per update.

#include <cstdint>

// Walking keys held.
constexpr uint8_t kHeldW = 1 << 0;
constexpr uint8_t kHeldA = 1 << 1;
constexpr uint8_t kHeldS = 1 << 2;
constexpr uint8_t kHeldD = 1 << 3;
constexpr uint8_t kHeldAll = kHeldW | kHeldA | kHeldS | kHeldD;

// Presses of this frame: pause and resume, leaving a paused game, turning a
// tutorial page, shoving; from the gamepad the lower face button (shoves and
// turns pages), the right shoulder and trigger (shove), Start (pause), and
// the pad's unplugging, which pauses too.
constexpr uint16_t kPressEscape = 1 << 0;
constexpr uint16_t kPressReturn = 1 << 1;
constexpr uint16_t kPressSpace = 1 << 2;
constexpr uint16_t kPressLeftButton = 1 << 3;
constexpr uint16_t kPressPadSouth = 1 << 4;
constexpr uint16_t kPressPadShoulder = 1 << 5;
constexpr uint16_t kPressPadTrigger = 1 << 6;
constexpr uint16_t kPressPadStart = 1 << 7;
constexpr uint16_t kPressPadLost = 1 << 8;
constexpr uint16_t kPressAll = (1 << 9) - 1;

struct GameInput {
  uint8_t held = 0;
  uint16_t pressed = 0;
  int32_t pointerX = 0;
  int32_t pointerY = 0;
  // The gamepad's sticks as the pad gives them (the game takes its dead zone
  // and tilt from these), and whether the right stick has the aim.
  int16_t leftX = 0, leftY = 0;
  int16_t rightX = 0, rightY = 0;
  bool stickAims = false;
  // The help overlay is up, which holds the game paused. The overlay is the
  // front end's, so the recorder and the replay fill this in, not the
  // functions below.
  bool helpShown = false;

  bool operator==(const GameInput&) const = default;
};
