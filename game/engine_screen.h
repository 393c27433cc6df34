#pragma once
// The one screen of the program: it owns a game and decides by its state what
// is updated and drawn, and in which order.

#include <cstdint>

#include "shell/screen_stack.h"

class Player;
class Ship;
class Cannons;
struct Texture;
struct Music;
struct _TTF_Font;

enum GameState : int32_t {
  Playing = 0,
  Paused = 1,
  GameOver = 2,
  TitleMenu = 3,
  NameEntry = 4,
};

class EngineScreen : public InvGameScreen {
 public:
  EngineScreen();
  // A screen for running games without a window: only what the game's rules
  // need, no pictures (but the cannonball's, whose width is its hit span),
  // no font, music, profile or best score.
  static EngineScreen* CreateWithoutWindow();

  void LoadContent() override;
  // One update from the main loop: a step of the game, or of the recorded
  // game being watched.
  void Update(double seconds) override;
  // One step of the game itself with the input state as it stands; what a
  // replay replays.
  void UpdateGame(double seconds);
  void HandleEvent(SDL_Event& event) override;
  void Draw() override;
  void UnloadContent() override;

  // Puts the deck back for a new game and enters Playing. Asked for during
  // an update, it happens when the update ends, so every update of a game
  // (and of its replay) is a whole one.
  void RestartGame();

  // The longest time step one update takes; a longer one (after a stall) is
  // cut to this. Short enough that a shoved figure cannot cross a wall's
  // band in one step; far longer than an ordinary frame.
  static constexpr double kLongestStep = 0.04;

  Player* player = nullptr;
  Ship* ship = nullptr;
  Cannons* cannons = nullptr;
  int32_t score = 0;
  Texture* blackTexture = nullptr;
  _TTF_Font* font = nullptr;
  Texture* nameTexture = nullptr;
  Texture* promptTexture = nullptr;
  Music* music = nullptr;
  GameState state = TitleMenu;

 private:
  struct RulesOnly {};
  explicit EngineScreen(RulesOnly);
  void LoadGameObjects();
  void Step(double seconds);

  bool updating_ = false;
  bool restartPending_ = false;
};

extern EngineScreen* gameScreen;
