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
// How far inside the deck's edges its picture is fully opaque, with room for
// the filtering at the plank edge.
constexpr float kDeckOpaqueInset = 6.0f;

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

void EngineScreen::LoadContent() {
  ResetText();
  textInputLimit = int32_t(kTypedNameLimit);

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

void EngineScreen::Update(double seconds) {
  seconds = std::min(seconds, kLongestStall);
  // Once a frame, before the game's own steps. Typed names may hold M, - and
  // +; the overlay takes the keys while it is up.
  if (state != NameEntry && UpdateHelpOverlay()) ForgetFramePresses();
  if (state != NameEntry) UpdateSoundKeys();
  UpdateVolumeBar(seconds);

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
      SaveProfile();
      BeginGameOver();
      cannons->Rearm();
      SetMusicVolume(kFallenMusicVolume);
    }
  }
}

void EngineScreen::HandleEvent(SDL_Event&) {}

void EngineScreen::Draw() {
  SetViewProjection(ShakenViewX(), ShakenViewY());
  if (InGame(state)) {
    // The deck's planks are opaque a few pixels inside its edges; the sea
    // beneath them is never seen.
    DrawSeaAround(ship->DeckLeftEdge() + kDeckOpaqueInset, ship->DeckRightEdge() - kDeckOpaqueInset);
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

  if (state == Paused) DrawPauseOverlay();
  if (state == GameOver && DeathCircleAtRest()) DrawGameOver();
  if (state == TitleMenu) DrawTitleMenu();
  if (state == NameEntry) DrawNameEntry();

  // The help and the volume bar stand still while the view shakes.
  SetViewProjection(0.0f, 0.0f);
  DrawHelpOverlay();
  DrawVolumeBar();
}

void EngineScreen::UnloadContent() {}

void EngineScreen::RestartGame() {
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
