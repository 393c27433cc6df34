#pragma once
// The seven tutorial pages that hold a game started from the Tutorial item
// until each has been turned.

#include <cstdint>

#include "match/match.h"

struct Texture;

struct TutorialPages {
  Texture* pages[kTutorialPageCount] = {};
};

void LoadTutorialPages(TutorialPages& pages);
void UnloadTutorialPages(TutorialPages& pages);
// The match's current page over the deck, if a tutorial runs.
void DrawTutorialPage(const TutorialPages& pages, const Match& match);
