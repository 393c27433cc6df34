/*
 * SDL_LockSurface returns 0 on success, so only a successful lock needs an unlock.
 */
#include "render/surface_pixels.h"

bool LockSurfacePixels(SDL_Surface* surface) { return SDL_LockSurface(surface) == 0; }

void UnlockSurfacePixels(SDL_Surface* surface, bool locked) {
  if (locked) SDL_UnlockSurface(surface);
}
