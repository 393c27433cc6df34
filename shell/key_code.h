#pragma once

#include <cstdint>

// SDL's key code as the game numbers keys (SDL 1.2's numbers, shell/keys.h).
int GameKeyCode(int sdlKeyCode);

// SDL's scan code of a key as the game numbers a key's place on the
// keyboard (X11's key numbers, shell/keys.h).
uint8_t GameKeyPlace(uint8_t sdlScanCode);
