// Pictures are drawn only over the box where they show, pictures the deck
// hides are cut to what shows beside it, and opaque middles go without
// blending. Whole frames of the game must come out as if every
// picture had been drawn whole and blended: at rest and rolled both ways,
// shaken, with a busy deck, paused, at game over, in the title menu and
// under the name prompt, where a black cover hides all beneath it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "match/enemy.h"
#include "match/enemy_list.h"
#include "frontend/game_over.h"
#include "frontend/title_menu.h"
#include "frontend/tutorial.h"
#include "scene/death_circle_drawing.h"
#include "game/engine_screen.h"
#include "scene/screen_shake.h"
#include "match/match.h"
#include "render/sprite.h"
#include "match/random.h"
#include "support/game_fixture.h"
#include "support/gl_window.h"
#include "match/cannons.h"
#include "match/sea.h"
#include "scene/sea_drawing.h"
#include "match/ship.h"
#include "match/wood_fragments.h"
#include "scene/deck_marks_drawing.h"

namespace {

struct Scene {
  const char* name;
  float roll, cameraX, cameraY;
  void (*setUp)(EngineScreen& screen);
};

void BusyDeck(EngineScreen& screen) {
  OpenDeathCircleNow();
  for (int i = 0; i < 13; ++i)
    PlaceEnemy(i % 4 == 0 ? 1 : 0, 200.0f + 45.0f * i, 200.0f + 30.0f * (i % 5));
  screen.match.cannons.ballX = 400.0f;
  screen.match.cannons.ballY = 386.0f;
  screen.match.cannons.ballSpeed = 2600.0f;
  SpawnWoodFragments(GameMatch().woodFragments, GameMatch().random, 150, 386, 1);
  SpawnWoodFragments(GameMatch().woodFragments, GameMatch().random, 873, 386, 1);
  for (int i = 0; i < 4; ++i) AddSplash(GameMatch().sea, 60.0f + 20.0f * i, 300.0f + 80.0f * i);
}

const Scene kScenes[] = {
    {"upright", 0.0f, 0.0f, 0.0f, [](EngineScreen&) { OpenDeathCircleNow(); }},
    {"busy, rolled right, shaken", 18.4f, 37.0f, -21.5f, BusyDeck},
    {"busy, rolled left, shaken", -13.3f, -49.0f, 30.25f, BusyDeck},
    {"circle opening", 7.0f, 0.0f, 0.0f, [](EngineScreen&) { GameMatch().circle.scale = 0.7f; }},
    {"paused", -4.0f, 3.0f, 2.0f,
     [](EngineScreen& screen) {
       BusyDeck(screen);
       SetGameState(screen, Paused);
     }},
    {"game over", 11.0f, 0.0f, 0.0f,
     [](EngineScreen& screen) {
       screen.match.score = 12;
       SetGameState(screen, GameOver);
       GameMatch().circle.Close(300.0f, 500.0f);
       GameMatch().circle.scale = 1.0f;
     }},
    {"title menu", 0.0f, 0.0f, 0.0f,
     [](EngineScreen& screen) {
       SetGameState(screen, TitleMenu);
       EnterTitleMenu(GameMenu(), GameShade());
       ScatterWaterOverScreen(GameMatch().sea, GameMatch().random);
       GameMenu().fadeAlpha = 0.0f;
       GameMenu().fadingIn = false;
     }},
    {"title menu faded to black", 0.0f, 0.0f, 0.0f,
     [](EngineScreen& screen) {
       SetGameState(screen, TitleMenu);
       EnterTitleMenu(GameMenu(), GameShade());
     }},
    {"title menu fading in", 0.0f, 0.0f, 0.0f,
     [](EngineScreen& screen) {
       SetGameState(screen, TitleMenu);
       EnterTitleMenu(GameMenu(), GameShade());
       GameMenu().fadeAlpha = 0.4f;
     }},
    {"name prompt", 0.0f, 0.0f, 0.0f,
     [](EngineScreen& screen) {
       SetGameState(screen, NameEntry);
       ScatterWaterOverScreen(GameMatch().sea, GameMatch().random);
     }},
    {"name prompt, shaken", 0.0f, 12.0f, -7.0f,
     [](EngineScreen& screen) {
       SetGameState(screen, NameEntry);
       ScatterWaterOverScreen(GameMatch().sea, GameMatch().random);
     }},
    {"tutorial", 3.0f, 0.0f, 0.0f,
     [](EngineScreen&) {
       OpenDeathCircleNow();
       GameMatch().tutorialPage = 2;
     }},
};

TEST(FrameSavingsGlTest, FramesMatchPlainDrawing) {
  ASSERT_NO_FATAL_FAILURE(EnsureGlWindow());
  // The game's content, loaded into real textures; it lives until the
  // process ends, as in the game.
  static EngineScreen* screen = [] {
    auto* s = new EngineScreen(*new PlayerSettings(), *new bool(true));
    s->LoadContent();
    return s;
  }();
  UseGameScreen(*screen);

  for (const Scene& scene : kScenes) {
    SCOPED_TRACE(scene.name);
    ResetGameModules();
    GameMatch().random.Seed(5);
    screen->RestartGame();
    screen->match.ship.roll = scene.roll;
    scene.setUp(*screen);
    GameMatch().shake.cameraX = scene.cameraX;
    GameMatch().shake.cameraY = scene.cameraY;

    SetPlainDrawing(true);
    ClearGlFrame();
    screen->Draw();
    std::vector<uint8_t> plain = ReadFrame();
    SetPlainDrawing(false);
    ClearGlFrame();
    screen->Draw();
    std::vector<uint8_t> saved = ReadFrame();

    // Filtering may round a channel one step the other way; nothing more.
    size_t differing = 0, worst = 0;
    for (size_t i = 0; i < plain.size(); ++i) {
      size_t d = size_t(std::abs(int(plain[i]) - int(saved[i])));
      differing += d > 0;
      worst = std::max(worst, d);
    }
    EXPECT_LE(worst, 1u) << differing << " channels differ";
  }
  ResetGameModules();
  GameMatch().shake.cameraX = GameMatch().shake.cameraY = 0.0f;
}

}  // namespace
