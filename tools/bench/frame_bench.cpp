// Frame benchmark: draws a busy game (13 boarders, a cannonball in flight,
// hull splinters, splashes) in the real full-screen OpenGL view and reports
// how long updates and frames take. Run it through tools/bench-frame.

#include <GL/gl.h>
#include <SDL/SDL.h>
#include <SDL/SDL_mixer.h>
#include <SDL/SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "characters/enemy.h"
#include "characters/enemy_list.h"
#include "characters/player.h"
#include "render/sprite.h"
#include "world/ship.h"
#include "game/death_circle.h"
#include "game/engine_screen.h"
#include "shell/input.h"
#include "shell/random.h"
#include "shell/screen_stack.h"
#include "shell/video.h"
#include "support/game_fixture.h"
#include "world/cannons.h"
#include "world/sea.h"
#include "world/wood_fragments.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void Report(const char* what, std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  auto at = [&](double q) { return ms[std::min(ms.size() - 1, size_t(q * double(ms.size())))]; };
  std::printf("%-28s median %7.3f ms  p95 %7.3f ms  max %7.3f ms  (%zu samples)\n", what, at(0.5),
              at(0.95), ms.back(), ms.size());
}

// Fills the deck: the circle open, every boarder aboard, a ball on its way,
// two bursts of splinters and a few splashes.
void BusyDeck(EngineScreen& screen) {
  screen.RestartGame();
  circleScale = circleFullScale;
  for (int i = 0; i < 13; ++i) PlaceEnemy(i % 4 == 0 ? 1 : 0, 200.0f + 45.0f * i, 200.0f + 30.0f * (i % 5));
  screen.cannons->countdown = 0.001;
  SpawnWoodFragments(150, 386, 1);
  SpawnWoodFragments(873, 386, 1);
  for (int i = 0; i < 4; ++i) AddSplash(60.0f + 20.0f * i, 300.0f + 80.0f * i);
}

}  // namespace

int main(int argc, char** argv) {
  int frames = argc > 1 ? std::atoi(argv[1]) : 600;
  SeedRandom(1);
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_TIMER) < 0) return 1;
  OpenVideoMode(true);
  TTF_Init();
  Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024);
  SetupGlState();

  EngineScreen* screen = new EngineScreen();
  AddScreen(screen);
  UpdateScreens(0.0);

  // Reference: the cheapest possible frame on this renderer.
  std::vector<double> empty;
  for (int i = 0; i < 60; ++i) {
    auto t0 = Clock::now();
    ClearFrame();
    SwapFrame();
    glFinish();
    empty.push_back(Ms(Clock::now() - t0));
  }

  BusyDeck(*screen);
  std::vector<double> updates, draws;
  for (int i = 0; i < frames; ++i) {
    if (screen->state != Playing || enemies.size() < 8) BusyDeck(*screen);
    if (i % 40 == 0) screen->cannons->countdown = 0.001;
    BeginInputFrame();
    auto t0 = Clock::now();
    UpdateScreens(1.0 / 60.0);
    auto t1 = Clock::now();
    ClearFrame();
    DrawScreens();
    SwapFrame();
    glFinish();
    auto t2 = Clock::now();
    updates.push_back(Ms(t1 - t0));
    draws.push_back(Ms(t2 - t1));
  }

  // Where a busy frame's time goes: each layer finished on its own.
  std::vector<double> sea, ship, figures, rest;
  for (int i = 0; i < 100; ++i) {
    ClearFrame();
    SetViewProjection(0, 0);
    glFinish();
    auto t0 = Clock::now();
    DrawSea();
    glFinish();
    auto t1 = Clock::now();
    screen->ship->Draw();
    glFinish();
    auto t2 = Clock::now();
    screen->player->Draw();
    for (Enemy* e : enemies) e->Draw();
    glFinish();
    auto t3 = Clock::now();
    screen->cannons->Draw();
    for (WoodFragment* f : woodFragments) DrawWoodFragment(*f);
    glFinish();
    auto t4 = Clock::now();
    SwapFrame();
    sea.push_back(Ms(t1 - t0));
    ship.push_back(Ms(t2 - t1));
    figures.push_back(Ms(t3 - t2));
    rest.push_back(Ms(t4 - t3));
  }

  std::printf("renderer: %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  Report("empty frame (clear + swap)", empty);
  Report("game update", updates);
  Report("busy game frame", draws);
  Report("  of which sea", sea);
  Report("  of which ship and score", ship);
  Report("  of which figures", figures);
  Report("  of which cannons, splinters", rest);
  std::sort(draws.begin(), draws.end());
  double median = draws[draws.size() / 2];
  std::printf("busy frames per second at the median: %.1f (the game draws at most 62.5)\n",
              1000.0 / median);
  Mix_CloseAudio();
  SDL_Quit();
  return 0;
}
