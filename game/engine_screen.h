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
  void LoadContent() override;
  void Update(double seconds) override;
  void HandleEvent(SDL_Event& event) override;
  void Draw() override;
  void UnloadContent() override;

  // Puts the deck back for a new game and enters Playing.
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
};

extern EngineScreen* gameScreen;
