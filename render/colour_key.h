#pragma once
// The colour a surface treats as transparent, where SDL keeps one.

#include <SDL/SDL.h>

#include <optional>

std::optional<Uint32> SurfaceColourKey(const SDL_Surface* surface);
