#include "shell/key_code.h"

// The desktop's SDL 1.2 numbers keys as the game does.
int GameKeyCode(int sdlKeyCode) { return sdlKeyCode; }
