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

#include "characters/enemy.h"
#include "characters/enemy_list.h"
#include "frontend/game_over.h"
#include "frontend/title_menu.h"
#include "frontend/tutorial.h"
#include "game/death_circle.h"
#include "game/engine_screen.h"
#include "game/screen_shake.h"
#include "render/sprite.h"
#include "shell/random.h"
#include "support/game_fixture.h"
#include "support/gl_window.h"
#include "world/cannons.h"
#include "world/sea.h"
#include "world/ship.h"
#include "world/wood_fragments.h"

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
  screen.cannons->ballX = 400.0f;
  screen.cannons->ballY = 386.0f;
  screen.cannons->ballSpeed = 2600.0f;
  SpawnWoodFragments(150, 386, 1);
  SpawnWoodFragments(873, 386, 1);
  for (int i = 0; i < 4; ++i) AddSplash(60.0f + 20.0f * i, 300.0f + 80.0f * i);
}

const Scene kScenes[] = {
    {"upright", 0.0f, 0.0f, 0.0f, [](EngineScreen&) { OpenDeathCircleNow(); }},
    {"busy, rolled right, shaken", 18.4f, 37.0f, -21.5f, BusyDeck},
    {"busy, rolled left, shaken", -13.3f, -49.0f, 30.25f, BusyDeck},
    {"circle opening", 7.0f, 0.0f, 0.0f, [](EngineScreen&) { circleScale = 0.7f; }},
    {"paused", -4.0f, 3.0f, 2.0f,
     [](EngineScreen& screen) {
       BusyDeck(screen);
       screen.state = Paused;
     }},
    {"game over", 11.0f, 0.0f, 0.0f,
     [](EngineScreen& screen) {
       screen.score = 12;
       screen.state = GameOver;
       CloseDeathCircle(300.0f, 500.0f);
       circleScale = 1.0f;
     }},
    {"title menu", 0.0f, 0.0f, 0.0f,
     [](EngineScreen& screen) {
       screen.state = TitleMenu;
       EnterTitleMenu();
       ScatterWaterOverScreen();
       fadeAlpha = 0.0f;
       fadingIn = false;
     }},
    {"title menu faded to black", 0.0f, 0.0f, 0.0f,
     [](EngineScreen& screen) {
       screen.state = TitleMenu;
       EnterTitleMenu();
     }},
    {"title menu fading in", 0.0f, 0.0f, 0.0f,
     [](EngineScreen& screen) {
       screen.state = TitleMenu;
       EnterTitleMenu();
       fadeAlpha = 0.4f;
     }},
    {"name prompt", 0.0f, 0.0f, 0.0f,
     [](EngineScreen& screen) {
       screen.state = NameEntry;
       ScatterWaterOverScreen();
     }},
    {"name prompt, shaken", 0.0f, 12.0f, -7.0f,
     [](EngineScreen& screen) {
       screen.state = NameEntry;
       ScatterWaterOverScreen();
     }},
    {"tutorial", 3.0f, 0.0f, 0.0f,
     [](EngineScreen&) {
       OpenDeathCircleNow();
       tutorialPage = 2;
     }},
};

TEST(FrameSavingsGlTest, FramesMatchPlainDrawing) {
  ASSERT_NO_FATAL_FAILURE(EnsureGlWindow());
  // The game's content, loaded into real textures; it lives until the
  // process ends, as in the game.
  SeedRandom(5);
  static EngineScreen* screen = [] {
    auto* s = new EngineScreen();
    s->LoadContent();
    return s;
  }();
  gameScreen = screen;

  for (const Scene& scene : kScenes) {
    SCOPED_TRACE(scene.name);
    ResetGameModules();
    SeedRandom(5);
    screen->RestartGame();
    screen->ship->roll = scene.roll;
    scene.setUp(*screen);
    cameraX = scene.cameraX;
    cameraY = scene.cameraY;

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
  cameraX = cameraY = 0.0f;
}

}  // namespace
