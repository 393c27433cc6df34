// How fast the rules run: updates a second of one match stepping the long
// regression replay on one core, the same for the busy deck of
// tools/bench-frame (every boarder aboard, splinters flying, the cannons
// firing), and what a copy of such a busy match costs; and how long a seek
// takes while the long replay (three and a half minutes) is watched. The
// rules alone: no window, sound or file but the replay read at the start.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "match/match.h"
#include "replay/playback.h"
#include "replay/replay_cursor.h"
#include "replay/replay_format.h"

namespace {

Replay LongestRegressionReplay() {
  Replay longest;
  const std::filesystem::path folder =
      std::filesystem::path(BRINEBASH_SOURCE_DIR) / "tests/replay/data";
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".bbr") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string problem;
    std::optional<Replay> replay = DecodeReplay(bytes, problem);
    if (replay && replay->header.updateCount > longest.header.updateCount) longest = *replay;
  }
  return longest;
}

void LongReplay(benchmark::State& state) {
  static const Replay replay = LongestRegressionReplay();
  std::vector<ReplayStep> steps;
  ReplayStepReader reader(replay.steps);
  for (ReplayStep step; reader.Next(step);) steps.push_back(step);
  int64_t updates = 0;
  for (auto _ : state) {
    Match match;
    match.Start(ReplayStart(replay.header));
    for (const ReplayStep& step : steps) ReplayUpdate(match, step);
    benchmark::DoNotOptimize(match.score);
    updates += int64_t(steps.size());
  }
  state.counters["updates/s"] = benchmark::Counter(double(updates), benchmark::Counter::kIsRate);
  state.counters["updates"] = double(steps.size());
}
BENCHMARK(LongReplay)->Unit(benchmark::kMillisecond);

// An enemy that has finished boarding and stands at (x, y).
void Place(Match& match, int32_t kind, float x, float y) {
  match.enemies.push_back(kind == 0 ? Pirate(match.random, x, y) : Captain(match.random, x, y));
  Enemy& enemy = match.enemies.back();
  enemy.serial = match.boarders++;
  enemy.boarding = false;
  enemy.ResetFeet();
}

// The deck of tools/bench-frame: the circle open, every boarder aboard, a
// ball on its way, two bursts of splinters and a few splashes.
Match BusyDeck(uint64_t generator) {
  Match match;
  MatchStart start;
  start.generatorState = generator;
  match.Start(start);
  match.circle.scale = match.circle.fullScale;
  for (int i = 0; i < 13; ++i)
    Place(match, i % 4 == 0 ? 1 : 0, 200.0f + 45.0f * i, 200.0f + 30.0f * (i % 5));
  match.cannons.countdown = 0.001;
  SpawnWoodFragments(match.woodFragments, match.random, 150, 386, 1);
  SpawnWoodFragments(match.woodFragments, match.random, 873, 386, 1);
  for (int i = 0; i < 4; ++i) AddSplash(match.sea, 60.0f + 20.0f * i, 300.0f + 80.0f * i);
  return match;
}

void BusyDeckUpdates(benchmark::State& state) {
  Match match = BusyDeck(7);
  GameInput input;
  input.pointerX = 600;
  input.pointerY = 300;
  int64_t updates = 0;
  for (auto _ : state) {
    // Kept as busy as it started: a boarder lost, a fall, or splinters
    // piling up from the hits put it back.
    if (match.phase != MatchPhase::Playing || match.enemies.size() < 13 ||
        match.woodFragments.size() > 90) {
      state.PauseTiming();
      match = BusyDeck(match.random.State());
      state.ResumeTiming();
    }
    if (updates % 30 == 0) match.cannons.countdown = 0.001;
    match.Step(input, 1.0 / 60.0);
    ++updates;
  }
  state.counters["updates/s"] = benchmark::Counter(double(updates), benchmark::Counter::kIsRate);
}
BENCHMARK(BusyDeckUpdates);

void CopyBusyMatch(benchmark::State& state) {
  Match busy = BusyDeck(7);
  for (int i = 0; i < 20; ++i) busy.Step(GameInput{}, 1.0 / 60.0);
  for (auto _ : state) {
    Match copy = busy;
    benchmark::DoNotOptimize(copy);
  }
  state.counters["enemies"] = double(busy.enemies.size());
  state.counters["splinters"] = double(busy.woodFragments.size());
}
BENCHMARK(CopyBusyMatch);

// Seeks in the long replay once its copies are all made (watching makes
// them in its first seconds): to random times, and to the worst times, just
// before the next copy, where the most updates are stepped.
void SeekAnywhere(benchmark::State& state, bool worst) {
  static const Replay replay = LongestRegressionReplay();
  ReplayCursor cursor(replay);
  while (cursor.Index(1u << 20)) {
  }
  std::mt19937 random(1);
  std::uniform_int_distribution<uint64_t> anyTime(0, cursor.lengthMs());
  for (auto _ : state) {
    uint64_t target = anyTime(random);
    if (worst) target = (target / kReplayKeyframeMs + 1) * kReplayKeyframeMs - 1;
    cursor.SeekTo(target);
    benchmark::DoNotOptimize(cursor.updates());
  }
  state.counters["game s"] = double(cursor.lengthMs()) / 1000.0;
}
BENCHMARK_CAPTURE(SeekAnywhere, random, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SeekAnywhere, worst, true)->Unit(benchmark::kMillisecond);

// Ten seconds on past every copy made so far (Right before any copies were
// made ahead): the most a press of Right can step.
void SeekTenSecondsAhead(benchmark::State& state) {
  static const Replay replay = LongestRegressionReplay();
  std::optional<ReplayCursor> cursor;
  for (auto _ : state) {
    if (!cursor || cursor->AtEnd()) {
      state.PauseTiming();
      cursor.emplace(replay);
      state.ResumeTiming();
    }
    cursor->SeekBy(10'000);
  }
}
BENCHMARK(SeekTenSecondsAhead)->Unit(benchmark::kMillisecond);

// Making every copy of the long replay: the work spread over the first
// frames of watching.
void IndexWholeReplay(benchmark::State& state) {
  static const Replay replay = LongestRegressionReplay();
  for (auto _ : state) {
    ReplayCursor cursor(replay);
    while (cursor.Index(1u << 20)) {
    }
    benchmark::DoNotOptimize(cursor.keyframes());
  }
}
BENCHMARK(IndexWholeReplay)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
