#pragma once
// The SDL 1.2 key codes and mouse buttons that the game asks about, so that
// game logic can name keys without including SDL.

constexpr int kKeyBackspace = 8;
constexpr int kKeyReturn = 13;
constexpr int kKeyEscape = 27;
constexpr int kKeySpace = 32;
constexpr int kKeyA = 97;
constexpr int kKeyD = 100;
constexpr int kKeyR = 114;
constexpr int kKeyS = 115;
constexpr int kKeyW = 119;
constexpr int kKeyZ = 122;
constexpr int kKeyUp = 273;
constexpr int kKeyDown = 274;

constexpr int kMouseLeft = 1;
