#include "game/engine_screen.h"

#include <algorithm>
#include <cmath>

#include "characters/character.h"
#include "characters/enemy.h"
#include "characters/enemy_list.h"
#include "characters/player.h"
#include "characters/shove_marks.h"
#include "frontend/game_over.h"
#include "frontend/help_overlay.h"
#include "frontend/pause_overlay.h"
#include "frontend/title_menu.h"
#include "frontend/tutorial.h"
#include "frontend/volume_bar.h"
#include "game/death_circle.h"
#include "game/name_entry.h"
#include "game/screen_shake.h"
#include "persistence/high_score.h"
#include "persistence/profile.h"
#include "persistence/profile_format.h"
#include "replay/playback.h"
#include "replay/recorder.h"
#include "replay/watch.h"
#include "render/backend.h"
#include "render/sprite.h"
#include "render/text.h"
#include "render/texture.h"
#include "settings/sound_keys.h"
#include "shell/audio.h"
#include "shell/controls.h"
#include "shell/gamepad_input.h"
#include "shell/input.h"
#include "shell/keys.h"
#include "world/cannons.h"
#include "world/sea.h"
#include "world/ship.h"
#include "world/wood_fragments.h"

EngineScreen* gameScreen = nullptr;

namespace {
constexpr int kPlayingMusicVolume = 65;
constexpr int kFallenMusicVolume = 20;

bool InGame(GameState state) {
  return state == Playing || state == Paused || state == GameOver;
}
}  // namespace

EngineScreen::EngineScreen() {
  score = 0;
  gameScreen = this;
  LoadBestScore();
  blackTexture = LoadTexture("Resource/black.png");
  font = OpenFont("Resource/LiberationSans-Bold.ttf", 30);
  CreateNamePrompt();
}

EngineScreen::EngineScreen(RulesOnly) { gameScreen = this; }

EngineScreen* EngineScreen::CreateWithoutWindow() {
  SetRenderBackend(RenderBackend::Null);
  SetPictureFilesRead(false);
  EngineScreen* screen = new EngineScreen(RulesOnly{});
  screen->LoadGameObjects();
  SetPictureFilesRead(true);
  // The ball's hit span is its picture's width: the one picture the rules read.
  DestroyTexture(screen->cannons->ballPicture);
  screen->cannons->ballPicture = LoadTexture("Resource/cannonball.png");
  return screen;
}

void EngineScreen::LoadContent() {
  ResetText();
  textInputLimit = int32_t(kTypedNameLimit);
  LoadGameObjects();
  LoadVolumeBar();
  LoadHelpOverlay();

  state = TitleMenu;
  EnterTitleMenu();
  LoadProfile();
  // A first start asks for the player's name before the menu.
  if (askForName) BeginNameEntry();

  music = LoadMusic("Resource/sfx/shantyloop.mp3");
  SetMusicVolume(kPlayingMusicVolume);
  PlayMusicLooping(music);
}

void EngineScreen::LoadGameObjects() {
  player = new Player(this);
  ship = new Ship(this);
  cannons = new Cannons(this);
  ropePicture = LoadTexture("Resource/rope.png");

  LoadSea();
  LoadTutorialPages();
  LoadWoodFragments();
  LoadCharacterResources();
  LoadPauseOverlay();
  LoadTitleMenuContent();
  LoadDeathCircle();
  LoadGameOverContent();
}

void EngineScreen::Update(double seconds) {
  // Once a frame, before the game's own steps, and also while watching: the
  // sound keys and the volume bar. Typed names may hold M, - and +.
  if (state != NameEntry) UpdateSoundKeys();
  UpdateVolumeBar(seconds);
  if (Watching()) {
    UpdateWatching(*this, seconds);
    return;
  }
  // The help overlay takes the keys while it is up.
  if (state != NameEntry && UpdateHelpOverlay()) ForgetFramePresses();
  UpdateGame(seconds);
  // Watching chosen in this update starts once it is over.
  StartRequestedWatching(*this);
}

void EngineScreen::UpdateGame(double seconds) {
  RecordUpdate(seconds);
  updating_ = true;
  StepInParts(seconds);
  updating_ = false;
  if (restartPending_) {
    restartPending_ = false;
    RestartGame();
  }
  // A recording ends with the fall; a game left from the pause is dropped.
  if (state == GameOver) FinishRecording(*this);
  if (state == TitleMenu) DiscardRecording();
}

void EngineScreen::StepInParts(double seconds) {
  seconds = std::min(seconds, kLongestStall);

  // The tiny allowance keeps a step of exactly n bounds from rounding up to
  // n + 1 sub-steps.
  int subSteps = std::max(1, int(std::ceil(seconds / kLongestSubStep - 1e-9)));
  double subStep = seconds / subSteps;
  for (int i = 0; i < subSteps; ++i) {
    // A press belongs to the first sub-step only, so one click is one shove
    // however slow the machine; held keys and the mouse hold throughout.
    if (i > 0) BeginInputFrame();
    Step(subStep);
  }
}

void EngineScreen::Step(double seconds) {
  bool resumedThisUpdate = false;
  switch (state) {
    case Playing:
      break;
    case Paused:
      if (KeyPressed(kKeyReturn) || MenuBackPressed()) {
        state = TitleMenu;
        EnterTitleMenu();
      }
      if (PausePressed() && !player->fallen) {
        state = Playing;
        resumedThisUpdate = true;
      }
      break;
    case GameOver:
      // The game-over screen shows only once the circle has closed.
      if (DeathCircleAtRest()) UpdateGameOver(seconds);
      break;
    case TitleMenu:
      UpdateTitleMenu(float(seconds));
      break;
    case NameEntry:
      UpdateNameEntry();
      break;
  }

  UpdateSea(seconds);
  ship->Update(seconds);
  UpdateWoodFragments(seconds);
  UpdateDeathCircle(seconds);
  UpdateShake(seconds);
  UpdateShoveMarks(seconds);

  // A tutorial page holds the game until it is turned.
  if (!TurnTutorialPage()) return;

  if (!InGame(state)) return;

  if (state == Playing || state == GameOver) {
    UpdateEnemies(seconds);
    cannons->Update(seconds);
  }

  if (DeathCircleAtRest() && state == Playing) {
    player->Update(seconds);
    // An unplugged gamepad pauses, as a player who walks away would want.
    if (!resumedThisUpdate && (PausePressed() || gamepad.lostThisFrame || helpShown))
      state = Paused;
    if (player->fallen) {
      state = GameOver;
      // A watched game changes nothing of the player's.
      if (!ReplayRunning()) SaveProfile();
      BeginGameOver();
      cannons->Rearm();
      SetMusicVolume(kFallenMusicVolume);
    }
  }
}

void EngineScreen::HandleEvent(SDL_Event&) {}

bool EngineScreen::ViewHiddenInBlack() const {
  // The covers reach past the view's edges only while it stands still.
  if (PlainDrawing() || ShakenViewX() != 0.0f || ShakenViewY() != 0.0f) return false;
  return state == NameEntry || (state == TitleMenu && TitleMenuInBlack());
}

void EngineScreen::Draw() {
  SetViewProjection(ShakenViewX(), ShakenViewY());
  // Under the name prompt, and while the menu is faded fully to black, an
  // opaque cover hides the whole view. What it hides is not drawn, so that
  // a first frame reads and uploads no pictures it would never show.
  const bool hidden = ViewHiddenInBlack();
  if (!hidden) DrawSeaShipAndDeck();
  if (state == Paused) DrawPauseOverlay();
  if (state == GameOver && DeathCircleAtRest()) DrawGameOver();
  if (state == TitleMenu) {
    if (!hidden) DrawTitleMenu();
    DrawTitleMenuFade();
  }
  if (state == NameEntry) DrawNameEntry();

  // The help and the volume bar stand still while the view shakes.
  SetViewProjection(0.0f, 0.0f);
  DrawHelpOverlay();
  DrawVolumeBar();
}

void EngineScreen::DrawSeaShipAndDeck() {
  if (InGame(state)) {
    // The sea beneath the deck's opaque planks and the hull is never seen.
    DrawSeaAround(ship->HiddenColumns());
  } else {
    DrawSea();
  }

  if (InGame(state)) {
    ship->Draw();
    DrawShoveMarks();
    player->Draw();
    for (Enemy* enemy : enemies) enemy->Draw();
    cannons->Draw();
    for (WoodFragment* fragment : woodFragments) DrawWoodFragment(*fragment);
    DrawTutorialPage();
  }

  DrawDeathCircle();
}

void EngineScreen::UnloadContent() {}

void EngineScreen::RestartGame() {
  if (updating_) {
    restartPending_ = true;
    return;
  }
  BeginRecording(*this);

  // What the last game left behind is put back too (unseen: the view is
  // black when a game starts), so that a game depends only on the
  // generator's state and the input.
  player->angle = 0.0f;
  player->shoveState = 0;
  player->animFrame = 0;
  player->frameTimer = 0.0;
  player->movedX = 0.0f;
  player->movedY = 0.0f;
  player->onRope = false;
  ship->roll = 0.0f;
  ship->rollSpeed = 19.0f;
  ship->wakeFrame = 0;
  ship->wakeTimer = 0.35;
  ResetShake();
  ResetWoodFragments();
  ResetShoveMarks();
  ResetSea();

  player->vx = 0.0f;
  player->vy = 0.0f;
  player->ResetFeet();
  player->z = 0.0f;
  player->vz = 0.0f;
  player->fallen = false;
  player->airborne = false;
  player->stunTimer = 0.0;
  player->x = 512.0f;
  player->y = 150.0f;
  player->ResetFeet();

  cannons->Reset();
  ClearEnemies();
  ScatterWaterBesideShip();

  score = 0;
  state = Playing;

  // The circle opens from nothing around the player's start point.
  circleScale = 0.0f;
  circleClosing = false;
  circleX = 512.0f;
  circleY = 150.0f;

  SetMusicVolume(kPlayingMusicVolume);
}
