#include "support/game_fixture.h"

#include <vector>

#include "characters/character.h"
#include "characters/enemy.h"
#include "characters/enemy_list.h"
#include "characters/player.h"
#include "characters/shove_marks.h"
#include "frontend/game_over.h"
#include "frontend/title_menu.h"
#include "frontend/tutorial.h"
#include "game/death_circle.h"
#include "game/engine_screen.h"
#include "game/screen_shake.h"
#include "persistence/profile.h"
#include "render/backend.h"
#include "render/sprite.h"
#include "replay/playback.h"
#include "replay/recorder.h"
#include "shell/audio.h"
#include "shell/input.h"
#include "shell/keys.h"
#include "shell/random.h"
#include "shell/screen_stack.h"
#include "world/sea.h"
#include "world/ship.h"
#include "world/wood_fragments.h"
#include "frontend/help_overlay.h"
#include "frontend/volume_bar.h"
#include "settings/settings.h"
#include "shell/audio.h"
#include "support/key_places.h"

namespace {
// Kept here as well as in gameScreen, so that a test that points gameScreen
// elsewhere neither loses nor leaks the screen.
EngineScreen* headless = nullptr;

// The module pictures as the screen loaded them; other tests may swap in
// pictures of their own and null them afterwards.
struct ModulePictures {
  Texture* circle;
  Texture* circleBlack;
  Texture* sea;
  Texture* water[2];
  Texture* splash[3];
  Texture* fragments[3];
  Texture* shadow;
  Texture* stun;
  Texture* rope;
  Sound* splashSound;
};
ModulePictures loaded{};

void TakeModulePictures() {
  loaded.circle = circleTexture;
  loaded.circleBlack = circleBlackTexture;
  loaded.sea = seaPicture;
  for (int i = 0; i < 2; ++i) loaded.water[i] = waterPictures[i];
  for (int i = 0; i < 3; ++i) loaded.splash[i] = splashPictures[i];
  for (int i = 0; i < 3; ++i) loaded.fragments[i] = woodFragmentPictures[i];
  loaded.shadow = shadowPicture;
  loaded.stun = stunPicture;
  loaded.rope = ropePicture;
  loaded.splashSound = splashSound;
}

void RestoreModulePictures() {
  circleTexture = loaded.circle;
  circleBlackTexture = loaded.circleBlack;
  seaPicture = loaded.sea;
  for (int i = 0; i < 2; ++i) waterPictures[i] = loaded.water[i];
  for (int i = 0; i < 3; ++i) splashPictures[i] = loaded.splash[i];
  for (int i = 0; i < 3; ++i) woodFragmentPictures[i] = loaded.fragments[i];
  shadowPicture = loaded.shadow;
  stunPicture = loaded.stun;
  ropePicture = loaded.rope;
  splashSound = loaded.splashSound;
}
}  // namespace

void ResetGameModules() {
  ClearRandomSource();
  ResetRecorder();
  SetReplayRunning(false);
  ResetInputState();
  StopDrawRecording();
  ClearRecordedDraws();
  SetDrawColor(1.0f, 1.0f, 1.0f, 1.0f);
  ResetShake();
  ResetSea();
  ResetWoodFragments();
  ResetShoveMarks();
  ClearEnemies();
  ResetDeathCircle();
  ResetTitleMenu();
  ResetGameOver();
  tutorialPage = kTutorialPageCount;  // no tutorial
  killCounts[0] = 0;
  killCounts[1] = 0;
  ResetScreenStack();
  ResetSettings();
  ApplySettings();  // full volume, full shake
  helpShown = false;
  volumeBarTime = 0.0;
}

EngineScreen& HeadlessGameScreen() {
  if (!headless) {
    SetRenderBackend(RenderBackend::Null);
    // Loading takes draws (the cannons arm, a game starts); they must not
    // come from a test's script.
    SetRandomSource([] { return 0; });
    headless = new EngineScreen();
    headless->LoadContent();
    ClearRandomSource();
    TakeModulePictures();
  }
  gameScreen = headless;
  RestoreModulePictures();
  return *headless;
}

EngineScreen& StartHeadlessGame(std::function<int()> draws) {
  SetRenderBackend(RenderBackend::Null);
  EngineScreen& screen = HeadlessGameScreen();
  ResetGameModules();
  SeedRandom(1);
  if (draws) SetRandomSource(std::move(draws));
  splashSound->plays = 0;

  Ship& ship = *screen.ship;
  ship.roll = 0.0f;
  ship.rollSpeed = 19.0f;
  ship.wakeFrame = 0;
  ship.wakeTimer = 0.35;

  Player& player = *screen.player;
  player.angle = 0.0f;
  player.shoveState = 0;
  player.animFrame = 0;
  player.frameTimer = 0.0;
  player.movedX = 0.0f;
  player.movedY = 0.0f;
  player.onRope = false;

  screen.RestartGame();
  return screen;
}

void OpenDeathCircleNow() {
  circleClosing = false;
  circleScale = circleFullScale;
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
  Enemy* enemy = kind == 0 ? static_cast<Enemy*>(new EnemyPirate(x, y))
                           : static_cast<Enemy*>(new EnemyCaptain(x, y));
  enemy->boarding = false;
  enemy->x = x;
  enemy->y = y;
  enemy->ResetFeet();
  enemies.push_back(enemy);
  return enemy;
}
