#pragma once
// The title menu over the moving sea (Play, Tutorial, Stats, Quit) and its
// statistics page. Drawn and updated by the game screen in TitleMenu.

#include <cstdint>
#include <optional>

#include "frontend/page_choice.h"
#include "replay/replay_format.h"

struct Texture;
struct DigitSet;
struct _TTF_Font;

extern int32_t menuPage;         // 0 main menu, 1 statistics page
extern int32_t menuIndex;        // 0 Play, 1 Tutorial, 2 Stats, 3 Quit
extern float selectorY;          // where the selection bar is
extern float selectorTargetY;    // where it glides to: 360 + 40 * menuIndex
extern float fadeAlpha;          // opacity of the black over the menu
extern bool fadingIn;
extern bool fadingOut;           // darkening before a game starts
extern bool tutorialChosen;      // the game it starts runs the tutorial
extern Texture* statsRankText;   // the rank line on the statistics page, or none
extern Texture* userNameText;    // the player's name on the statistics page, or none
extern std::optional<Replay> bestReplay;  // the best game, when it can be watched

constexpr const char* kWatchHint = "Press R to watch your best game";
constexpr const char* kWorldBestKeyHint = "Press B for the world's best games";
constexpr int kWatchHintPoints = 19;
// Under the best score when the score server has replayed the best game.
constexpr const char* kVerifiedLabel = "Verified by the score server";
extern bool bestVerified;  // as RefreshStatsPage found it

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
extern TitleMenuPictures titleMenuPictures;

void LoadTitleMenuContent(_TTF_Font* font, Texture* black);
// Main page, Play selected, black clearing, the music at its playing volume.
void EnterTitleMenu();
// Answers the game to start once the menu has faded to black, and the
// statistics page's name change and replay, and quitting.
PageChoice UpdateTitleMenu(float seconds);
// The menu's pictures, then the black it fades through.
void DrawTitleMenu();
void DrawTitleMenuFade();
// Faded fully to black: nothing beneath the fade shows.
bool TitleMenuInBlack();
// The statistics page, refreshed, without a fade, with Stats chosen on the
// main page behind it.
void ShowStatsPage();
// Renders the name afresh, asks for the rank of the best score and reads
// whether it was verified.
void RefreshStatsPage();

// Forgets the menu values and its rendered texts (pictures stay); for tests.
void ResetTitleMenu();
