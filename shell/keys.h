#pragma once
// The SDL 1.2 key codes and mouse buttons that the game asks about, so that
// game logic can name keys without including SDL.

#include <cstdint>

constexpr int kKeyBackspace = 8;
constexpr int kKeyReturn = 13;
constexpr int kKeyEscape = 27;
constexpr int kKeySpace = 32;
constexpr int kKeyLeftBracket = 91;
constexpr int kKeyRightBracket = 93;
constexpr int kKeyA = 97;
constexpr int kKeyB = 98;
constexpr int kKeyD = 100;
constexpr int kKeyR = 114;
constexpr int kKeyS = 115;
constexpr int kKeyW = 119;
constexpr int kKeyZ = 122;
constexpr int kKeyPlus = 43;
constexpr int kKeyMinus = 45;
constexpr int kKeyEquals = 61;  // + without Shift on many layouts
constexpr int kKeyM = 109;
constexpr int kKeyKeypadMinus = 269;
constexpr int kKeyKeypadPlus = 270;
constexpr int kKeyUp = 273;
constexpr int kKeyDown = 274;
constexpr int kKeyRight = 275;
constexpr int kKeyLeft = 276;
constexpr int kKeyHome = 278;
constexpr int kKeyF1 = 282;

// The walking keys by their place on the keyboard, as X11 numbers the keys:
// under the left hand's ring, middle and index fingers and the one above the
// middle finger (W, A, S, D on QWERTY; Z, Q, S, D on AZERTY).
constexpr uint8_t kPlaceUp = 25;
constexpr uint8_t kPlaceLeft = 38;
constexpr uint8_t kPlaceDown = 39;
constexpr uint8_t kPlaceRight = 40;

constexpr int kMouseLeft = 1;
