#pragma once
// The figures on a screenshot of the deck, found by their colours as a
// player's eye finds them: the player's teal coat, a pirate's red bandana
// and a captain's navy coat stand out from the brown planks and the
// blue sea.

#include <vector>

#include "playthrough/support/image.h"

struct DeckFigure {
  enum Kind { kPlayer, kPirate, kCaptain };
  Kind kind;
  double x = 0, y = 0;  // the centre of its colour patch, in screen pixels
  int pixels = 0;       // how many sampled pixels make the patch
};

// Every patch of a figure's colour big enough to be one, anywhere on the
// picture (the caller keeps those on the deck: the cannons' red warning
// arrows lie beside it). `scale`: screen pixels a pixel of the picture, for a
// picture of the screen scaled down; the figures' places are in screen
// pixels.
std::vector<DeckFigure> FindDeckFigures(const Image& shot, int scale = 1);
