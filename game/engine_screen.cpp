#include "game/engine_screen.h"

#include <algorithm>

#include "characters/character.h"
#include "characters/enemy.h"
#include "characters/enemy_list.h"
#include "characters/player.h"
#include "characters/shove_marks.h"
#include "game/death_circle.h"
#include "game/screen_shake.h"
#include "render/sprite.h"
#include "render/text.h"
#include "render/texture.h"
#include "shell/audio.h"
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
  // Front end: LoadBestScore() goes here, before the black picture.
  blackTexture = LoadTexture("Resource/black.png");
  font = OpenFont("Resource/LiberationSans-Bold.ttf", 30);
  // Front end: CreateNamePrompt() goes here.
  nameTexture = nullptr;
}

void EngineScreen::LoadContent() {
  ResetText();
  textInputLimit = 16;

  player = new Player(this);
  ship = new Ship(this);
  cannons = new Cannons(this);
  ropePicture = LoadTexture("Resource/rope.png");

  LoadSea();
  // Front end: LoadTutorialPages() goes here.
  LoadWoodFragments();
  LoadCharacterResources();
  // Front end: LoadPauseOverlay() and LoadTitleMenuContent() go here.
  LoadDeathCircle();
  // Front end: LoadGameOverContent() goes here.

  state = TitleMenu;
  // Front end: EnterTitleMenu() goes here; until then the steps that concern
  // this screen: the circle open at once and the playing volume.
  circleScale = circleFullScale;
  circleClosing = false;
  circleMinAlpha = 0.0f;
  SetMusicVolume(kPlayingMusicVolume);
  // Front end: LoadProfile(), then BeginNameEntry() when askForName is set.

  music = LoadMusic("Resource/sfx/shantyloop.mp3");
  SetMusicVolume(kPlayingMusicVolume);
  PlayMusicLooping(music);

  // Until the title menu is called above, a game starts straight away.
  RestartGame();
}

void EngineScreen::Update(double seconds) {
  // A stall (loading, a dragged window) must not arrive as one huge step:
  // the roll's spring would overshoot and fast figures would pass through
  // walls. Ordinary frames are far shorter than this bound.
  seconds = std::min(seconds, kLongestStep);

  bool resumedThisUpdate = false;
  switch (state) {
    case Playing:
      break;
    case Paused:
      if (KeyPressed(kKeyReturn)) {
        state = TitleMenu;
        // Front end: EnterTitleMenu() goes here.
      }
      if (KeyPressed(kKeyEscape) && !player->fallen) {
        state = Playing;
        resumedThisUpdate = true;
      }
      break;
    case GameOver:
      if (DeathCircleAtRest()) {
        // Front end: UpdateGameOver(seconds) goes here. Until then Return,
        // space or a click start the next game.
        if (KeyPressed(kKeyReturn) || KeyPressed(kKeySpace) || MouseButtonPressed(kMouseLeft))
          RestartGame();
      }
      break;
    case TitleMenu:
      // Front end: UpdateTitleMenu(float(seconds)) goes here.
      break;
    case NameEntry:
      // Front end: UpdateNameEntry() goes here.
      break;
  }

  UpdateSea(seconds);
  ship->Update(seconds);
  UpdateWoodFragments(seconds);
  UpdateDeathCircle(seconds);
  UpdateShake(seconds);
  UpdateShoveMarks(seconds);

  // Front end: if (!TurnTutorialPage()) return; goes here.

  if (!InGame(state)) return;

  if (state == Playing || state == GameOver) {
    UpdateEnemies(seconds);
    cannons->Update(seconds);
  }

  if (DeathCircleAtRest() && state == Playing) {
    player->Update(seconds);
    if (!resumedThisUpdate && KeyPressed(kKeyEscape)) state = Paused;
    if (player->fallen) {
      state = GameOver;
      // Front end: SaveProfile() and BeginGameOver() go here.
      cannons->Rearm();
      SetMusicVolume(kFallenMusicVolume);
    }
  }
}

void EngineScreen::HandleEvent(SDL_Event&) {}

void EngineScreen::Draw() {
  SetViewProjection(cameraX, cameraY);
  DrawSea();

  if (InGame(state)) {
    ship->Draw();
    DrawShoveMarks();
    player->Draw();
    for (Enemy* enemy : enemies) enemy->Draw();
    cannons->Draw();
    for (WoodFragment* fragment : woodFragments) DrawWoodFragment(*fragment);
    // Front end: the tutorial page (DrawTutorialPage) goes here.
  }

  DrawDeathCircle();

  // Front end: the overlays go here, in this order: DrawPauseOverlay() in
  // Paused; DrawGameOver() in GameOver once DeathCircleAtRest(); DrawTitleMenu()
  // in TitleMenu; DrawNameEntry() in NameEntry.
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
