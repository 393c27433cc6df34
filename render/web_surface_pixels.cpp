#include "render/surface_pixels.h"

// In GL mode the browser's SDL hands over loaded pictures with their pixels
// already in memory and their canvas dropped, so locking them fails; only
// surfaces without pixels yet (rendered text) are locked to fetch them.
bool LockSurfacePixels(SDL_Surface* surface) {
  if (surface->pixels) return false;
  return SDL_LockSurface(surface) == 0;
}

void UnlockSurfacePixels(SDL_Surface* surface, bool locked) {
  if (locked) SDL_UnlockSurface(surface);
}
