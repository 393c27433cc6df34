#pragma once
// How SDL 1.2 numbers the axes and buttons of a Linux gamepad (xpad, and the
// kernel's other gamepad drivers): axes in the order of their event codes,
// buttons from BTN_SOUTH on, the d-pad as hat 0.

#include <cstdint>

constexpr uint8_t kPadAxisLeftX = 0;
constexpr uint8_t kPadAxisLeftY = 1;
constexpr uint8_t kPadAxisLeftTrigger = 2;
constexpr uint8_t kPadAxisRightX = 3;
constexpr uint8_t kPadAxisRightY = 4;
constexpr uint8_t kPadAxisRightTrigger = 5;
constexpr uint8_t kPadAxes = 6;

constexpr uint8_t kPadButtonSouth = 0;  // the lower face button (A)
constexpr uint8_t kPadButtonEast = 1;   // the right face button (B)
constexpr uint8_t kPadButtonWest = 2;
constexpr uint8_t kPadButtonNorth = 3;
constexpr uint8_t kPadButtonLeftShoulder = 4;
constexpr uint8_t kPadButtonRightShoulder = 5;
constexpr uint8_t kPadButtonBack = 6;
constexpr uint8_t kPadButtonStart = 7;

// A stick's or trigger's travel from rest that counts; below it a stick that
// rests off centre (drift) is at rest.
constexpr int32_t kPadDeadZone = 8000;
// How far a trigger or a stick (in menus) must go to count as pressed.
constexpr int32_t kPadPressTravel = 16384;
constexpr int32_t kPadAxisMax = 32767;
