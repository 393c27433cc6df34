#pragma once
// Loads the pictures and sounds of a match and draws one.

#include "scene/cannon_drawing.h"
#include "scene/death_circle_drawing.h"

struct Match;

// The deck's pictures that the game screen keeps.
struct DeckPictures {
  CannonPictures cannons;
  CirclePictures circle;
};

// Every picture and sound of the deck, in the order a first frame wants them.
void LoadDeckPresentation(DeckPictures& pictures);
// The sea, and in a game the ship, the shove marks, the figures, the cannons
// and the splinters. `between` runs last, before the death circle.
void DrawDeck(const DeckPictures& pictures, const Match& match, void (*between)(const Match&) = nullptr);
