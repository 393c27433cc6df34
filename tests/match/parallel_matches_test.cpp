// Matches share nothing: eight games stepped at once on eight threads come
// out exactly as when they are stepped one after another. A ThreadSanitizer
// build of this test (./run-tests) also watches for any shared state.

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

#include "match/match.h"
#include "match/replay_games.h"
#include "replay/game_checksum.h"
#include "replay/playback.h"

namespace {

// The checksum after every update of the game, folded into one.
uint64_t StepThrough(const Replay& replay) {
  Match match;
  match.Start(ReplayStart(replay.header));
  ReplayStepReader reader(replay.steps);
  ReplayStep step;
  uint64_t folded = 1469598103934665603ull;
  while (reader.Next(step)) {
    ReplayUpdate(match, step);
    folded = (folded ^ GameChecksum(match)) * 1099511628211ull;
  }
  return folded;
}

TEST(ParallelMatchesTest, EightGamesOnEightThreadsEqualThemOneByOne) {
  std::vector<Replay> files = RegressionReplayFiles();
  ASSERT_GE(files.size(), 4u);
  // Eight different games: the recorded ones, and the same inputs played
  // from other generator states.
  std::vector<Replay> games;
  for (size_t i = 0; games.size() < 8; ++i) {
    Replay replay = files[i % files.size()];
    if (i >= files.size()) replay.header.generatorState ^= 0x9E3779B97F4A7C15ull * (i + 1);
    games.push_back(replay);
  }

  std::vector<uint64_t> alone;
  for (const Replay& game : games) alone.push_back(StepThrough(game));

  std::vector<uint64_t> together(games.size());
  std::vector<std::thread> threads;
  for (size_t i = 0; i < games.size(); ++i)
    threads.emplace_back([&, i] { together[i] = StepThrough(games[i]); });
  for (std::thread& thread : threads) thread.join();

  EXPECT_EQ(together, alone);
  // Different games indeed.
  for (size_t i = 1; i < alone.size(); ++i) EXPECT_NE(alone[i], alone[0]) << i;
}

}  // namespace
