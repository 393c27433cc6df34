#pragma once
// The game screen without a window, for tests: built once per test process
// with the null render backend, its content loaded from Resource/. Each test
// gives it a fresh match.

#include <cstdint>
#include <functional>

class EngineScreen;
class Enemy;
struct Match;
struct TitleMenuPage;
struct GameOverPage;
struct VolumeBar;
struct DeckPictures;
struct CircleShade;
class PlayerSettings;

// Puts the front end and the shell's modules back to their start (input,
// Puts the front end and the shell's modules back to their start (input,
// draw recording and colour, circle shading, watching, title menu, game-over
// screen, the screen's profile, best score, settings and recorder) and gives
// the screen a fresh match.
void ResetGameModules();

// The test process's one game screen; builds it and loads its content the
// first time. Leaves the modules as they are.
EngineScreen& HeadlessGameScreen();
// The game screen in use: the headless one unless a test put its own in.
EngineScreen& GameScreen();
void UseGameScreen(EngineScreen& screen);
// The match of the game screen in use.
Match& GameMatch();
// Likewise its title menu.
TitleMenuPage& GameMenu();
GameOverPage& GameOverScreen();
VolumeBar& GameVolumeBar();
DeckPictures& GameDeck();
CircleShade& GameShade();
PlayerSettings& GameSettings();

// Resets every module and starts a game in a fresh match: the state is
// Playing and the death circle is still opening. The start and everything
// after it draw from `draws` when given, else from the generator seeded
// with 1.
EngineScreen& StartHeadlessGame(std::function<int()> draws = nullptr);

// Puts the screen in the state, its match in the matching phase (no game
// in the title menu and the name prompt), as a test's starting point.
void SetGameState(EngineScreen& screen, int32_t state);

// Opens the death circle fully, so that the player's figure is updated.
void OpenDeathCircleNow();

// One update as the main loop would run it: the frame's presses are
// forgotten first, then the given input is applied.
struct StepInput {
  bool w = false, a = false, s = false, d = false;
  bool click = false;
  bool escape = false;
  bool hasMouse = false;
  int32_t mouseX = 0, mouseY = 0;
  bool enter = false;  // Return, pressed before any Escape
};
void StepGame(EngineScreen& screen, const StepInput& input, double seconds = 1.0 / 60.0);

// An enemy of the given kind (0 pirate, 1 captain) that has finished boarding
// and stands at (x, y), appended to the match's enemies. Draws one random
// number (the boarder's start height). The enemies have room for a few
// dozen, so the pointer stays good while a test places more.
Enemy* PlaceEnemy(int32_t kind, float x, float y);
