#pragma once
// The game-over screen over the closed death circle: the title, the score
// counted up from 0, and the best score with the new-best badge and the rank
// line, each line fading in and sliding up. Return, space or a click start
// the next game; Escape goes back to the title menu. The game is recorded at
// the fall; the count-up only shows it, the best before the game until it
// ends.

#include <cstdint>

#include "frontend/page_choice.h"

struct Texture;
struct DigitSet;
struct _TTF_Font;
struct PlayerFiles;
class Recorder;

// One line of the screen: it waits out its delay, then fades in.
struct GameOverLine {
  float delay = 0.0f;    // seconds before the fade starts
  float opacity = 0.0f;  // 0 to 1
};

struct GameOverPictures {
  Texture* title = nullptr;
  Texture* scoreLabel = nullptr;
  Texture* bestLabel = nullptr;
  Texture* newBestBadge = nullptr;
  DigitSet* digits = nullptr;
  _TTF_Font* font = nullptr;  // the game screen's, for the rank line
};

// The screen as the game screen keeps it from one frame to the next.
struct GameOverPage {
  int32_t finalScore = 0;
  float shownScore = 0.0f;
  float countSpeed = 0.0f;  // points per second
  bool newBest = false;     // the badge shows: the count-up has ended on a new best
  int32_t shownBest = 0;    // the best score the page shows
  bool recorded = true;     // the game's end is in the player's files
  bool recordedNewBest = false;
  bool rankToAsk = false;   // the rank query of this game over is still to come
  GameOverLine gameOverTitleLine;
  GameOverLine gameOverScoreLine;
  GameOverLine gameOverBestLine;
  Texture* gameOverRankText = nullptr;  // kept from one game over to the next
  GameOverPictures pictures;
};

void LoadGameOverContent(GameOverPage& page, _TTF_Font* font);
// Frees the page's pictures and rank line; the font stays the game screen's.
void UnloadGameOverContent(GameOverPage& page);
// Takes the game's score; called in the frame the player's figure is found
// overboard.
void BeginGameOver(GameOverPage& page, int32_t score);
// Records the game begun by BeginGameOver, once, as soon as the recorder has
// finished it (in the update of the fall): the score submitted, a new best
// written and the recorder's last game kept as the best replay. A program
// ended before the count-up is over has lost nothing.
void RecordGameOver(GameOverPage& page, PlayerFiles& files, Recorder& recorder);
// Runs once the death circle has closed; answers what the player asked for.
// The count-up's end shows the new best and asks for its rank.
PageChoice UpdateGameOver(GameOverPage& page, double seconds, const PlayerFiles& files);
void DrawGameOver(const GameOverPage& page);

// Everything back to its start values, the rank text destroyed; for tests.
void ResetGameOver(GameOverPage& page);
