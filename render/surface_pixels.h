#pragma once
// Access to a surface's pixels for reading: locks it where SDL needs that.
// Returns whether an unlock must follow.

#include <SDL/SDL.h>

bool LockSurfacePixels(SDL_Surface* surface);
void UnlockSurfacePixels(SDL_Surface* surface, bool locked);
