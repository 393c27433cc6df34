/*
 * Gives a surface's colour key only when SDL_SRCCOLORKEY marks it in use.
 */
#include "render/colour_key.h"

std::optional<Uint32> SurfaceColourKey(const SDL_Surface* surface) {
  if ((surface->flags & SDL_SRCCOLORKEY) == 0) return std::nullopt;
  return surface->format->colorkey;
}
