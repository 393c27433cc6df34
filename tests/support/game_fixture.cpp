#include "support/game_fixture.h"

#include "match/enemy.h"
#include "frontend/game_over.h"
#include "frontend/help_overlay.h"
#include "frontend/title_menu.h"
#include "frontend/volume_bar.h"
#include "game/engine_screen.h"
#include "match/match.h"
#include "persistence/player_files.h"
#include "render/backend.h"
#include "render/sprite.h"
#include "persistence/recorder.h"
#include "scene/death_circle_drawing.h"
#include "settings/settings.h"
#include "shell/audio.h"
#include "shell/input.h"
#include "shell/keys.h"
#include "shell/screen_stack.h"
#include "support/key_places.h"

namespace {
// Kept here as well as in gameScreen, so that a test that points gameScreen
// elsewhere neither loses nor leaks the screen; with the settings it reads.
EngineScreen* headless = nullptr;
PlayerSettings headlessSettings;
}  // namespace

void ResetGameModules() {
  ResetInputState();
  StopDrawRecording();
  ClearRecordedDraws();
  SetDrawColor(1.0f, 1.0f, 1.0f, 1.0f);
  ResetScreenStack();
  PlayerSettings().Apply();  // full volume
  if (gameScreen) {
    gameScreen->files = PlayerFiles();
    gameScreen->settings = PlayerSettings();
    gameScreen->recorder = Recorder();
    ResetTitleMenu(gameScreen->titleMenu);
    ResetGameOver(gameScreen->gameOver);
    gameScreen->volumeBar.time = 0.0;
    gameScreen->help.shown = false;
    gameScreen->circleShade = CircleShade();
    gameScreen->match = Match();
    gameScreen->match.enemies.reserve(64);
  }
}

EngineScreen& HeadlessGameScreen() {
  if (!headless) {
    SetRenderBackend(RenderBackend::Null);
    headless = new EngineScreen(headlessSettings);
    headless->LoadContent();
  }
  gameScreen = headless;
  return *headless;
}

Match& GameMatch() {
  if (!gameScreen) HeadlessGameScreen();
  return gameScreen->match;
}

GameOverPage& GameOverScreen() {
  if (!gameScreen) HeadlessGameScreen();
  return gameScreen->gameOver;
}

DeckPictures& GameDeck() {
  if (!gameScreen) HeadlessGameScreen();
  return gameScreen->deck;
}

PlayerSettings& GameSettings() {
  if (!gameScreen) HeadlessGameScreen();
  return gameScreen->settings;
}

CircleShade& GameShade() {
  if (!gameScreen) HeadlessGameScreen();
  return gameScreen->circleShade;
}

VolumeBar& GameVolumeBar() {
  if (!gameScreen) HeadlessGameScreen();
  return gameScreen->volumeBar;
}

TitleMenuPage& GameMenu() {
  if (!gameScreen) HeadlessGameScreen();
  return gameScreen->titleMenu;
}

EngineScreen& StartHeadlessGame(std::function<int()> draws) {
  SetRenderBackend(RenderBackend::Null);
  EngineScreen& screen = HeadlessGameScreen();
  ResetGameModules();
  screen.match.random.Seed(1);
  if (draws) screen.match.random.SetSource(std::move(draws));
  screen.deck.sounds.splash->plays = 0;
  screen.RestartGame();
  return screen;
}

void SetGameState(EngineScreen& screen, int32_t state) {
  screen.state = GameState(state);
  screen.match.phase = state <= GameOver ? MatchPhase(state) : MatchPhase::Idle;
}

void OpenDeathCircleNow() {
  DeathCircle& circle = GameMatch().circle;
  circle.closing = false;
  circle.scale = circle.fullScale;
}

void StepGame(EngineScreen& screen, const StepInput& input, double seconds) {
  BeginInputFrame();
  auto hold = [](int sym, bool down) {
    bool held = KeyHeld(sym);
    if (down && !held) InputKeyDown(UsKey(sym));
    if (!down && held) InputKeyUp(UsScancode(sym));
  };
  hold(kKeyW, input.w);
  hold(kKeyA, input.a);
  hold(kKeyS, input.s);
  hold(kKeyD, input.d);
  if (input.enter) {
    InputKeyDown(KeyRecord{uint8_t(kKeyReturn), kKeyReturn, 0, 0});
    InputKeyUp(uint8_t(kKeyReturn));
  }
  if (input.escape) {
    InputKeyDown(KeyRecord{uint8_t(kKeyEscape), kKeyEscape, 0, 0});
    InputKeyUp(uint8_t(kKeyEscape));
  }
  if (input.hasMouse) InputMouseMotion(input.mouseX, input.mouseY);
  if (input.click) InputMouseButtonDown(uint8_t(kMouseLeft));
  screen.Update(seconds);
}

Enemy* PlaceEnemy(int32_t kind, float x, float y) {
  Match& match = GameMatch();
  match.enemies.push_back(kind == 0 ? Pirate(match.random, x, y) : Captain(match.random, x, y));
  Enemy& enemy = match.enemies.back();
  enemy.serial = match.boarders++;
  enemy.boarding = false;
  enemy.x = x;
  enemy.y = y;
  enemy.ResetFeet();
  return &enemy;
}
