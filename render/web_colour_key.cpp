#include "render/colour_key.h"

// The browser's SDL never keys a surface: its pictures arrive decoded with
// their transparency, and its text with alpha.
std::optional<Uint32> SurfaceColourKey(const SDL_Surface*) { return std::nullopt; }
