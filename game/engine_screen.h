#pragma once
// The one screen of the program: it owns the player's match and the front
// end around it, decides by its state what is updated and drawn, and in which
// order, and turns what the match reports into sounds, counts and files.

#include <cstdint>

#include "frontend/game_over.h"
#include "frontend/help_overlay.h"
#include "frontend/page_choice.h"
#include "frontend/pause_overlay.h"
#include "frontend/title_menu.h"
#include "frontend/tutorial.h"
#include "frontend/volume_bar.h"
#include "frontend/watch_bar.h"
#include "frontend/world_best_page.h"
#include "game/watch.h"
#include "match/match.h"
#include "persistence/player_files.h"
#include "persistence/recorder.h"
#include "settings/settings.h"
#include "scene/deck_drawing.h"
#include "shell/screen_stack.h"

struct Texture;
struct Music;
struct _TTF_Font;

enum GameState : int32_t {
  Playing = 0,
  Paused = 1,
  GameOver = 2,
  TitleMenu = 3,
  NameEntry = 4,
  WorldBestGames = 5,  // the world's best page, over the title menu's sea
};

class EngineScreen final : public InvGameScreen {
 public:
  // The settings and the main loop's running flag, which the title menu's
  // Quit clears, stay the caller's and outlive the screen.
  EngineScreen(PlayerSettings& settings, bool& loopRunning);
  // Frees what the constructor and LoadContent loaded, so a screen destroyed
  // without UnloadContent leaves nothing behind either. Pictures are GL
  // textures: destroy the screen before the window closes.
  ~EngineScreen();
  EngineScreen(const EngineScreen&) = delete;
  EngineScreen& operator=(const EngineScreen&) = delete;

  void LoadContent() override;
  // One update from the main loop: a step of the game, or of the recorded
  // game being watched.
  void Update(double seconds) override;
  // One step of the game and the front end with the input state as it stands.
  void UpdateGame(double seconds);
  void HandleEvent(SDL_Event& event) override;
  void Draw() override;
  // Frees every picture, text, sound and the music LoadContent loaded.
  void UnloadContent() override;

  // Starts a new game (with the tutorial from its first page when asked)
  // and enters Playing. Asked for during an update, it happens when the
  // update ends, so every update of a game (and of its replay) is a whole one.
  void RestartGame(bool tutorial = false);
  // Back to the title menu: its backdrop, its main page.
  void ShowTitleMenu();
  // The name prompt over everything, typing a fresh name.
  void ShowNamePrompt();

  Match match;
  GameState state = TitleMenu;
  Texture* blackTexture = nullptr;
  _TTF_Font* font = nullptr;
  Texture* nameTexture = nullptr;
  Texture* promptTexture = nullptr;
  Music* music = nullptr;
  // The pages, overlays and deck pictures around the match.
  TitleMenuPage titleMenu;
  GameOverPage gameOver;
  VolumeBar volumeBar;
  WatchBar watchBar;
  HelpOverlay help;
  PauseOverlay pause;
  DeckPictures deck;
  TutorialPages tutorialPages;
  CircleShade circleShade;
  // A recorded game being watched instead of the player's own.
  WatchState watch;
  // The player's profile and best score, read when the screen starts.
  PlayerFiles files;
  // The player's settings: the sound keys change them, the view's shake
  // and the volume bar read them.
  PlayerSettings& settings;
  bool& loopRunning;
  // The game being played, from its start to the fall.
  Recorder recorder;

  // The view's offset this frame: the shown match's shake, scaled by the
  // player's shake setting.
  float ViewX() const;
  float ViewY() const;

 private:
  void LoadGameObjects();
  // Whether an opaque black cover hides the whole view this frame.
  bool ViewHiddenInBlack() const;
  // Everything below the menus and overlays: sea, ship, figures, circle.
  void DrawSeaShipAndDeck(const Match& shown);
  // The front end's part of one sub-step, before the match's.
  void StepFrontEnd(double seconds);
  // Carries out what the player asked a page for.
  void ApplyChoice(PageChoice choice);
  // Sounds, lifetime counts and the game's end, from one step of the match.
  void Apply(const MatchEvents& events);

  WorldBestPage worldBest_;
  bool watchingWorldBest_ = false;  // Escape from watching returns to the page
  bool updating_ = false;
  bool restartPending_ = false;
  bool tutorialPending_ = false;
};
