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

  // An update that covers more time than this runs the game in equal
  // sub-steps of at most this, so the world keeps wall-clock time at any
  // frame rate. 17 ms is the longest step the loop gives at 60 frames a
  // second (16 ms frames read off a millisecond clock), so such frames stay
  // whole and step exactly as always, and no sub-step moves anything further
  // than one 60 fps frame does: a shoved figure at most 6 px, well inside a
  // wall's band of one radius, and the roll's spring far below its own
  // sub-step bound.
  static constexpr double kLongestSubStep = 0.017;
  // A stall longer than this (a dragged window, a stopped process) is cut to
  // it, so the game never races to catch up.
  static constexpr double kLongestStall = 0.25;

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
  // Whether an opaque black cover hides the whole view this frame.
  bool ViewHiddenInBlack() const;
  // Everything below the menus and overlays: sea, ship, figures, circle.
  void DrawSeaShipAndDeck();
  // Cuts a stall, then runs the update as equal steps of at most
  // kLongestSubStep; presses count in the first only.
  void StepInParts(double seconds);
  // One step of the game, with a step no longer than kLongestSubStep.
  void Step(double seconds);

  bool updating_ = false;
  bool restartPending_ = false;
};

extern EngineScreen* gameScreen;
