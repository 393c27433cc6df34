#pragma once
// The world's best page as the game draws it, on the desktop and in the
// browser: the title, both boards with the same rows, the player's own
// marked in gold, and the page's one line.

#include <string>
#include <vector>

#include "playthrough/support/screens.h"

struct WorldBestRow {
  std::string name;
  int score;
  bool own;
};

// The rows on both boards, each dated today as the server stamps it; the
// line is looked for when it is not empty.
ScreenReport WorldBestScreen(const Image& shot, const GamePictures& p,
                             const std::vector<WorldBestRow>& rows, const std::string& line);
