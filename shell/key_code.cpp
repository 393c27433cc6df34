#include "shell/key_code.h"

// The desktop's SDL 1.2 numbers keys as the game does.
int GameKeyCode(int sdlKeyCode) { return sdlKeyCode; }

// The desktop's SDL gives X11's key numbers as scan codes.
uint8_t GameKeyPlace(uint8_t sdlScanCode) { return sdlScanCode; }
