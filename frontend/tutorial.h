#pragma once
// The seven tutorial pages that hold a game started from the Tutorial item
// until each has been turned.

#include <cstdint>

#include "match/match.h"

struct Texture;

extern Texture* tutorialPages[kTutorialPageCount];

void LoadTutorialPages();
// The match's current page over the deck, if a tutorial runs.
void DrawTutorialPage(const Match& match);
