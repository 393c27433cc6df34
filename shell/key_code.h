#pragma once
// SDL's key code as the game numbers keys (SDL 1.2's numbers, shell/keys.h).

int GameKeyCode(int sdlKeyCode);
