#pragma once
// The title menu over the moving sea (Play, Tutorial, Stats, Quit) and its
// statistics page. Drawn and updated by the game screen in TitleMenu.

#include <cstdint>
#include <optional>

#include "frontend/page_choice.h"
#include "replay/replay_format.h"

struct Texture;
struct DigitSet;
struct CircleShade;
struct _TTF_Font;
struct PlayerFiles;

constexpr const char* kWatchHint = "Press R to watch your best game";
constexpr const char* kWorldBestKeyHint = "Press B for the world's best games";
constexpr int kWatchHintPoints = 19;
// Under the best score when the score server has replayed the best game.
constexpr const char* kVerifiedLabel = "Verified by the score server";

// The pictures, loaded once.
struct TitleMenuPictures {
  Texture* title = nullptr;
  Texture* credits = nullptr;
  Texture* items[4] = {};
  Texture* selector = nullptr;
  DigitSet* digits = nullptr;
  Texture* bestLabel = nullptr;
  Texture* killsLabel = nullptr;
  Texture* flatFigures[2] = {};  // 0 pirate, 1 captain
  Texture* nameLabel = nullptr;
  Texture* nameChangeHint = nullptr;
  Texture* watchHint = nullptr;  // rendered with the game's font
  Texture* verifiedLabel = nullptr;  // likewise
  Texture* worldBestHint = nullptr;  // likewise
  // The game screen's: the font of the name and the rank line, the black
  // the menu fades through.
  _TTF_Font* font = nullptr;
  Texture* black = nullptr;
};

// The menu as the game screen keeps it between frames.
struct TitleMenuPage {
  int32_t menuPage = 0;            // 0 main menu, 1 statistics page
  int32_t menuIndex = 0;           // 0 Play, 1 Tutorial, 2 Stats, 3 Quit
  float selectorY = 360.0f;        // where the selection bar is
  float selectorTargetY = 360.0f;  // where it glides to: 360 + 40 * menuIndex
  float fadeAlpha = 0.0f;          // opacity of the black over the menu
  bool fadingIn = false;
  bool fadingOut = false;          // darkening before a game starts
  bool tutorialChosen = false;     // the game it starts runs the tutorial
  Texture* statsRankText = nullptr;  // the rank line on the statistics page, or none
  Texture* userNameText = nullptr;   // the player's name on the statistics page, or none
  std::optional<Replay> bestReplay;  // the best game, when it can be watched
  bool bestVerified = false;         // as RefreshStatsPage found it
  TitleMenuPictures pictures;
};

void LoadTitleMenuContent(TitleMenuPage& menu, _TTF_Font* font, Texture* black);
// Frees the menu's own pictures and texts; the font and the black stay the
// game screen's.
void UnloadTitleMenuContent(TitleMenuPage& menu);
// Main page, Play selected, black clearing, the music at its playing volume;
// the circle's dark no longer held.
void EnterTitleMenu(TitleMenuPage& menu, CircleShade& shade);
// Answers the game to start once the menu has faded to black (holding the
// circle's dark black for the game's fade-in), and the statistics page's
// name change and replay, and quitting.
PageChoice UpdateTitleMenu(TitleMenuPage& menu, CircleShade& shade, float seconds, const PlayerFiles& files);
// The menu's pictures, then the black it fades through.
void DrawTitleMenu(const TitleMenuPage& menu, const PlayerFiles& files);
void DrawTitleMenuFade(const TitleMenuPage& menu);
// Faded fully to black: nothing beneath the fade shows.
bool TitleMenuInBlack(const TitleMenuPage& menu);
// The statistics page, refreshed, without a fade, with Stats chosen on the
// main page behind it.
void ShowStatsPage(TitleMenuPage& menu, const PlayerFiles& files);
// Renders the name afresh, asks for the rank of the best score and reads
// whether it was verified.
void RefreshStatsPage(TitleMenuPage& menu, const PlayerFiles& files);

// Forgets the menu values and its rendered texts (pictures stay); for tests.
void ResetTitleMenu(TitleMenuPage& menu);
