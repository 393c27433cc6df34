// Frame benchmarks: a busy game (13 boarders, a cannonball in flight, 60
// splinters, screen->match.sea.splashes) updated, and drawn in the real full-screen OpenGL
// view, beside a minimal frame (clear, one full-screen picture, swap) and the
// cost of each layer. Run it through tools/bench-frame.

#include <GL/gl.h>
#include <SDL/SDL.h>
#include <SDL/SDL_mixer.h>
#include <SDL/SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include <sys/resource.h>

#include "match/enemy.h"
#include "match/enemy_list.h"
#include "match/player.h"
#include "scene/death_circle_drawing.h"
#include "game/engine_screen.h"
#include "render/sprite.h"
#include "render/texture.h"
#include "shell/heap_reuse.h"
#include "shell/input.h"
#include "match/random.h"
#include "shell/screen_stack.h"
#include "render/video.h"
#include "support/game_fixture.h"
#include "match/cannons.h"
#include "match/sea.h"
#include "scene/sea_drawing.h"
#include "match/ship.h"
#include "match/wood_fragments.h"
#include "scene/cannon_drawing.h"
#include "scene/deck_marks_drawing.h"
#include "scene/figure_drawing.h"
#include "scene/ship_drawing.h"

namespace {

EngineScreen* screen = nullptr;
Texture* fullScreenPicture = nullptr;

// Fills the deck: the circle open, every boarder aboard, a ball on its way,
// two bursts of splinters and a few splashes.
void BusyDeck() {
  screen->RestartGame();
  screen->match.circle.scale = screen->match.circle.fullScale;
  for (int i = 0; i < 13; ++i)
    PlaceEnemy(i % 4 == 0 ? 1 : 0, 200.0f + 45.0f * i, 200.0f + 30.0f * (i % 5));
  screen->match.cannons.countdown = 0.001;
  screen->match.woodFragments.clear();
  SpawnWoodFragments(screen->match.woodFragments, screen->match.random, 150, 386, 1);
  SpawnWoodFragments(screen->match.woodFragments, screen->match.random, 873, 386, 1);
  for (int i = 0; i < 4; ++i) AddSplash(screen->match.sea, 60.0f + 20.0f * i, 300.0f + 80.0f * i);
}

// Keeps the deck as busy as BusyDeck left it however the game goes on: a
// boarder lost, or splinters piling up from the hits, puts it back, so that
// every benchmark of a run draws the same scene. The ship rolls on through
// its swing as in play (a new game would set it upright).
void KeepBusy(int64_t step) {
  if (screen->state != Playing || screen->match.enemies.size() < 13 || screen->match.woodFragments.size() < 30 ||
      screen->match.woodFragments.size() > 90) {
    float roll = screen->match.ship.roll, rollSpeed = screen->match.ship.rollSpeed;
    BusyDeck();
    screen->match.ship.roll = roll;
    screen->match.ship.rollSpeed = rollSpeed;
  }
  if (step % 30 == 0) screen->match.cannons.countdown = 0.001;
}

void FinishFrame() {
  SwapFrame();
  glFinish();
}

void MinimalFrame(benchmark::State& state) {
  for (auto _ : state) {
    ClearFrame();
    SetViewProjection(0, 0);
    DrawStretched(fullScreenPicture, 0, 1024, 0, 768, 0, 0, 0);
    FinishFrame();
  }
}
BENCHMARK(MinimalFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BusyUpdate(benchmark::State& state) {
  BusyDeck();
  int64_t step = 0;
  for (auto _ : state) {
    state.PauseTiming();
    KeepBusy(step++);
    BeginInputFrame();
    state.ResumeTiming();
    screen->Update(1.0 / 60.0);
  }
}
BENCHMARK(BusyUpdate)->Unit(benchmark::kMicrosecond);

void BusyFrame(benchmark::State& state, bool plain) {
  SetPlainDrawing(plain);
  BusyDeck();
  int64_t step = 0;
  for (auto _ : state) {
    state.PauseTiming();
    KeepBusy(step++);
    BeginInputFrame();
    screen->Update(1.0 / 60.0);
    state.ResumeTiming();
    ClearFrame();
    screen->Draw();
    FinishFrame();
  }
  SetPlainDrawing(false);
}
BENCHMARK_CAPTURE(BusyFrame, Saved, false)->Unit(benchmark::kMillisecond)->UseRealTime();
// Every picture whole and blended, nothing cut: what the savings save.
BENCHMARK_CAPTURE(BusyFrame, Plain, true)->Unit(benchmark::kMillisecond)->UseRealTime();

// Minimal and busy frames taken in turns, so that a change in the machine's
// load touches both alike: the ratio is the figure to watch on a shared
// machine.
void BusyOverMinimal(benchmark::State& state) {
  BusyDeck();
  int64_t step = 0;
  double minimal = 0.0, busy = 0.0, minimalCpu = 0.0, busyCpu = 0.0;
  auto seconds = [](auto since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
  };
  // CPU time of every thread of the process, the renderer's included: it
  // does not grow when other programs take the cores.
  auto cpu = [] {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           1e-6 * double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
  };
  for (auto _ : state) {
    KeepBusy(step++);
    BeginInputFrame();
    screen->Update(1.0 / 60.0);
    auto start = std::chrono::steady_clock::now();
    double cpuStart = cpu();
    ClearFrame();
    SetViewProjection(0, 0);
    DrawStretched(fullScreenPicture, 0, 1024, 0, 768, 0, 0, 0);
    FinishFrame();
    minimal += seconds(start);
    minimalCpu += cpu() - cpuStart;
    start = std::chrono::steady_clock::now();
    cpuStart = cpu();
    ClearFrame();
    screen->Draw();
    FinishFrame();
    busy += seconds(start);
    busyCpu += cpu() - cpuStart;
  }
  double n = double(state.iterations());
  state.counters["screen->match.enemies"] = double(screen->match.enemies.size());
  state.counters["splinters"] = double(screen->match.woodFragments.size());
  state.counters["minimal_ms"] = 1000.0 * minimal / n;
  state.counters["busy_ms"] = 1000.0 * busy / n;
  state.counters["busy_over_minimal"] = busy / minimal;
  state.counters["cpu_busy_over_minimal"] = busyCpu / minimalCpu;
}
BENCHMARK(BusyOverMinimal)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// One layer of the busy frame, finished on its own.
template <typename Layer>
void DrawLayer(benchmark::State& state, Layer layer) {
  BusyDeck();
  for (auto _ : state) {
    state.PauseTiming();
    ClearFrame();
    SetViewProjection(0, 0);
    glFinish();
    state.ResumeTiming();
    layer();
    glFinish();
  }
  SwapFrame();
}
BENCHMARK_CAPTURE(DrawLayer, Sea, [] { DrawSea(screen->deck.sea, screen->match.sea); })
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(DrawLayer, SeaBesideDeck, [] {
  DrawSeaAround(screen->deck.sea, screen->match.sea, HiddenColumns(screen->deck.ship, screen->match.ship));
})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(DrawLayer, ShipAndScore, [] {
  DrawShip(screen->deck.ship, screen->match.ship);
  DrawDeckScore(screen->deck.ship, screen->match.score);
})
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(DrawLayer, Figures, [] {
  DrawFigure(screen->deck.figures, screen->match, screen->match.player);
  for (const Enemy& e : screen->match.enemies) DrawEnemy(screen->deck.figures, screen->match, e);
})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(DrawLayer, CannonsAndSplinters, [] {
  DrawCannons(screen->deck.cannons, screen->match.cannons);
  for (const WoodFragment& f : screen->match.woodFragments) DrawWoodFragment(screen->deck.marks, f);
})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // As the game does; without it the first second of frames pays page faults.
  KeepFreedMemoryForReuse();
  benchmark::Initialize(&argc, argv);
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_TIMER) < 0) return 1;
  OpenVideoMode(true);
  TTF_Init();
  Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024);
  SetupGlState();
  std::printf("renderer: %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));

  PlayerSettings settings;
  bool running = true;  // no loop here: the bench never quits through the menu
  screen = new EngineScreen(settings, running);
  screen->match.random.Seed(1);
  ScreenStack stack;
  AddScreen(stack, screen);
  UpdateScreens(stack, 0.0);
  fullScreenPicture = LoadTexture("Resource/sea.png");

  // The software renderer compiles a shader for every new combination of
  // state the first time it meets it; let that happen before timing.
  BusyDeck();
  for (int i = 0; i < 30; ++i) {
    SetPlainDrawing(i % 2 == 1);
    KeepBusy(i);
    BeginInputFrame();
    screen->Update(1.0 / 60.0);
    ClearFrame();
    screen->Draw();
    DrawStretched(fullScreenPicture, 0, 1024, 0, 768, 0, 0, 0);
    FinishFrame();
  }
  SetPlainDrawing(false);

  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Mix_CloseAudio();
  SDL_Quit();
  return 0;
}
