#pragma once
// The seven tutorial pages that hold a game started from the Tutorial item
// until each has been turned.

#include <cstdint>

struct Texture;

constexpr int32_t kTutorialPageCount = 7;

extern int32_t tutorialPage;  // page on screen, 0 to 6; 7 means no tutorial
extern Texture* tutorialPages[kTutorialPageCount];

// Loads the pages and leaves tutorialPage at 7.
void LoadTutorialPages();
// Turns at most one page per frame on space, Return or a left click while a
// page is on screen over a game. Answers whether the tutorial is over.
bool TurnTutorialPage();
// The current page over the deck, if a tutorial runs.
void DrawTutorialPage();
