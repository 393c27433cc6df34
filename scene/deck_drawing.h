#pragma once
// Loads the pictures and sounds of a match and draws one.

struct Match;

// Every picture and sound of the deck, in the order a first frame wants them.
void LoadDeckPresentation();
// The sea, and in a game the ship, the shove marks, the figures, the cannons
// and the splinters. `between` runs last, before the death circle.
void DrawDeck(const Match& match, void (*between)(const Match&) = nullptr);
