/*
 * Keeps one headless engine screen per process and a pointer to whichever screen is in use, which
 * every accessor reaches through GameScreen. ResetGameModules clears the shell's modules and that
 * screen's parts. StartHeadlessGame resets, seeds and restarts a game. StepGame feeds one frame of
 * keys and mouse before calling Update, and PlaceEnemy appends a ready enemy to the match in use.
 */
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
#include "support/key_places.h"

namespace {
// The headless screen is kept apart from the one in use, so that a test that
// puts its own screen in neither loses nor leaks it; with the settings it reads
// and the flag of the loop it would run in.
EngineScreen* headless = nullptr;
// Null until HeadlessGameScreen or UseGameScreen sets it; GameScreen builds the headless screen on
// its first call while this is still null.
EngineScreen* inUse = nullptr;
PlayerSettings headlessSettings;
bool headlessLoopRunning = true;
}  // namespace

void ResetGameModules() {
  ResetInputState();
  StopDrawRecording();
  ClearRecordedDraws();
  SetDrawColor(1.0f, 1.0f, 1.0f, 1.0f);
  PlayerSettings().Apply();  // full volume
  // Only the screen in use has its parts reset; with none set yet, only the module-wide resets
  // above take place.
  if (inUse) {
    inUse->files = PlayerFiles();
    inUse->settings = PlayerSettings();
    inUse->loopRunning = true;
    inUse->recorder = Recorder();
    ResetTitleMenu(inUse->titleMenu);
    ResetGameOver(inUse->gameOver);
    inUse->volumeBar.time = 0.0;
    inUse->help.shown = false;
    inUse->circleShade = CircleShade();
    inUse->watch = WatchState();
    inUse->match = Match();
    // Reserving 64 slots means PlaceEnemy's push_back cannot reallocate until the 65th enemy, so
    // the pointers it returned stay valid.
    inUse->match.enemies.reserve(64);
  }
}

EngineScreen& HeadlessGameScreen() {
  // Built and loaded only on the first call, after switching to the null backend. Later calls only
  // make it the screen in use again, replacing a screen a test put in.
  if (!headless) {
    SetRenderBackend(RenderBackend::Null);
    headless = new EngineScreen(headlessSettings, headlessLoopRunning);
    headless->LoadContent();
  }
  inUse = headless;
  return *headless;
}

EngineScreen& GameScreen() {
  if (!inUse) HeadlessGameScreen();
  return *inUse;
}

void UseGameScreen(EngineScreen& screen) { inUse = &screen; }

Match& GameMatch() {
  return GameScreen().match;
}

GameOverPage& GameOverScreen() {
  return GameScreen().gameOver;
}

DeckPictures& GameDeck() {
  return GameScreen().deck;
}

PlayerSettings& GameSettings() {
  return GameScreen().settings;
}

CircleShade& GameShade() {
  return GameScreen().circleShade;
}

VolumeBar& GameVolumeBar() {
  return GameScreen().volumeBar;
}

TitleMenuPage& GameMenu() {
  return GameScreen().titleMenu;
}

EngineScreen& StartHeadlessGame(std::function<int()> draws) {
  SetRenderBackend(RenderBackend::Null);
  EngineScreen& screen = HeadlessGameScreen();
  ResetGameModules();
  // Seeding with 1 comes first, and a given draws source then replaces it. The splash sound's play
  // count is zeroed before RestartGame, so a test that counts it counts from this start.
  screen.match.random.Seed(1);
  if (draws) screen.match.random.SetSource(std::move(draws));
  screen.deck.sounds.splash->plays = 0;
  screen.RestartGame();
  return screen;
}

void SetGameState(EngineScreen& screen, int32_t state) {
  screen.state = GameState(state);
  // A state whose value is at most GameOver becomes the phase with the same number; any later
  // state, such as the title menu or the name prompt, leaves the match Idle.
  screen.match.phase = state <= GameOver ? MatchPhase(state) : MatchPhase::Idle;
}

void OpenDeathCircleNow() {
  DeathCircle& circle = GameMatch().circle;
  circle.closing = false;
  circle.scale = circle.fullScale;
}

void StepGame(EngineScreen& screen, const StepInput& input, double seconds) {
  BeginInputFrame();
  // Sends a key down only when the key is not already held and a key up only when it is. A key
  // kept down over many steps therefore gives one press, not one per step.
  auto hold = [](int sym, bool down) {
    bool held = KeyHeld(sym);
    if (down && !held) InputKeyDown(UsKey(sym));
    if (!down && held) InputKeyUp(UsScancode(sym));
  };
  hold(kKeyW, input.w);
  hold(kKeyA, input.a);
  hold(kKeyS, input.s);
  hold(kKeyD, input.d);
  // Return and Escape are each pressed and released within the same frame, Return first. The press
  // is still seen by this frame's Update.
  if (input.enter) {
    InputKeyDown(KeyRecord{uint8_t(kKeyReturn), kKeyReturn, 0, 0});
    InputKeyUp(uint8_t(kKeyReturn));
  }
  if (input.escape) {
    InputKeyDown(KeyRecord{uint8_t(kKeyEscape), kKeyEscape, 0, 0});
    InputKeyUp(uint8_t(kKeyEscape));
  }
  if (input.hasMouse) InputMouseMotion(input.mouseX, input.mouseY);
  // A click sends only a button down, with no release.
  if (input.click) InputMouseButtonDown(uint8_t(kMouseLeft));
  screen.Update(seconds);
}

Enemy* PlaceEnemy(int32_t kind, float x, float y) {
  Match& match = GameMatch();
  // Kind 0 builds a pirate and any other value a captain. The position and boarding flag are set
  // again after construction, and each enemy takes the next serial from the match's boarder count.
  match.enemies.push_back(kind == 0 ? Pirate(match.random, x, y) : Captain(match.random, x, y));
  Enemy& enemy = match.enemies.back();
  enemy.serial = match.boarders++;
  enemy.boarding = false;
  enemy.x = x;
  enemy.y = y;
  enemy.ResetFeet();
  return &enemy;
}
