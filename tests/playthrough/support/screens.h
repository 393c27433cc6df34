#pragma once
// What each screen of the game shows and where, checked on a screenshot
// against the game's own pictures: the name prompt, the title menu and its
// statistics page, the deck, the pause overlay, the tutorial and the
// game-over screen.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "playthrough/support/image.h"
#include "playthrough/support/placement.h"

class XSession;

// The game's pictures, read from Resource/ under the repository root.
struct GamePictures {
  explicit GamePictures(const std::string& root);
  std::string resourceFolder;
  std::string fontPath;
  // The file names of the pictures that did not load.
  std::vector<std::string> missing;

  Image title, credits, items[4], selectionBar;
  Image bestLabel, killsLabel, flatFigures[2], nameLabel, nameHint;
  Image paused, gameOverTitle, scoreLabel, newBestBadge;
  Image bigDigits[10];   // Resource/overnum, pitch 48
  Image deckDigits[10];  // Resource/num, pitch 38
  Image tutorialPages[7];

  // A text as the game renders it with its font at 30 points.
  Image Text(const std::string& text, Rgba8 colour) const;
};

// One looked-for picture and whether it was where it belongs.
struct Finding {
  std::string what;
  MatchResult match;
  bool placed = false;
};

struct ScreenReport {
  std::string screen;
  std::vector<Finding> findings;
  bool Ok() const;
  std::string Describe() const;
};

// Looks for the picture at its place on the screenshot and notes the finding.
void Look(ScreenReport& report, const std::string& what, const Image& shot, const Image& picture,
          Placement at);

// Where the digits of `value` go: for each digit, its picture and its
// top-left corner, laid out at `pitch` as the game lays out numbers (centred
// about x, or from x to the right).
std::vector<std::pair<const Image*, Placement>> NumberLayout(const Image digits[10], int pitch,
                                                            int value, double x, double y,
                                                            bool centred);

// The name prompt with the text typed so far.
ScreenReport NamePromptScreen(const Image& shot, const GamePictures& pictures,
                              const std::string& typed);
// The title menu's main page with `selected` (0 Play ... 3 Quit) under the bar.
ScreenReport TitleMenuScreen(const Image& shot, const GamePictures& pictures, int selected);
// The statistics page; the rank line is looked for when `rankPercent` is given.
ScreenReport StatsScreen(const Image& shot, const GamePictures& pictures, int best, int pirates,
                         int captains, const std::string& name, std::optional<int> rankPercent);
// The statistics page's note, under the best score's rank, that the score
// server replayed the game of the best score.
ScreenReport VerifiedBestScreen(const Image& shot, const GamePictures& pictures);
// The deck with the score painted on it (the digits are translucent, so they
// are found by correlation).
ScreenReport DeckScreen(const Image& shot, const GamePictures& pictures, int score);
ScreenReport PauseScreen(const Image& shot, const GamePictures& pictures);
ScreenReport TutorialScreen(const Image& shot, const GamePictures& pictures, int page);
// The game-over screen once its lines have faded in and the score has
// counted up; the rank line is looked for when `rankPercent` is given.
ScreenReport GameOverScreen(const Image& shot, const GamePictures& pictures, int score, int best,
                            bool newBest, std::optional<int> rankPercent);

// "Top N% of all scores!" in the game's rank colour.
Image RankText(const GamePictures& pictures, int percent);

// Takes screenshots until `check` reports the screen complete or `seconds`
// pass; the last report, and the last screenshot in `lastShot`.
ScreenReport WaitForScreen(XSession& x, const std::function<ScreenReport(const Image&)>& check,
                           double seconds, Image* lastShot = nullptr);
