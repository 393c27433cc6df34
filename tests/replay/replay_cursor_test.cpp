// Watching like a video changes nothing of the game: a seek anywhere, back
// or forth, lands on the state that stepping from the start reaches, and
// every speed runs the same recorded updates in the same order.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "replay/game_checksum.h"
#include "replay/playback.h"
#include "replay/replay_cursor.h"
#include "persistence/replay_files.h"

namespace {

Replay LongReplay() {
  std::string problem;
  std::optional<Replay> replay = ReadReplayFile("tests/replay/data/long-60fps.bbr", problem);
  EXPECT_TRUE(replay) << problem;
  return replay ? *replay : Replay();
}

// The recording stepped plainly from its start: the checksum before any
// update and after each, and the game time at the end of each update.
struct Reference {
  std::vector<uint64_t> checksums;
  std::vector<uint64_t> endMs;

  explicit Reference(const Replay& replay) {
    Match match;
    match.Start(ReplayStart(replay.header));
    checksums.push_back(GameChecksum(match));
    ReplayStepReader reader(replay.steps);
    uint64_t time = 0;
    for (ReplayStep step; reader.Next(step);) {
      ReplayUpdate(match, step);
      time += step.ms;
      checksums.push_back(GameChecksum(match));
      endMs.push_back(time);
    }
  }
  // Updates that end at or before the time.
  uint64_t UpdatesBy(uint64_t ms) const {
    return uint64_t(std::upper_bound(endMs.begin(), endMs.end(), ms) - endMs.begin());
  }
};

TEST(ReplayCursorTest, SeeksLandOnTheStateSteppedFromTheStart) {
  const Replay replay = LongReplay();
  const Reference reference(replay);
  ReplayCursor cursor(replay);
  ASSERT_EQ(cursor.lengthMs(), reference.endMs.back());
  ASSERT_GT(cursor.lengthMs(), 60'000u) << "a game long enough to seek in";

  const uint32_t seed = std::random_device()();
  std::printf("seek targets from seed %u\n", seed);
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<uint64_t> anyTime(0, cursor.lengthMs());
  // Random targets in random order (so forth and back, before and after the
  // kept copies reach them), then the ends, then past the end.
  std::vector<uint64_t> targets;
  for (int i = 0; i < 20; ++i) targets.push_back(anyTime(random));
  for (uint64_t t : {cursor.lengthMs(), uint64_t(0), kReplayKeyframeMs, cursor.lengthMs() + 5000})
    targets.push_back(t);
  for (size_t i = 0; i < targets.size(); ++i) {
    // Half way, the copies are made ahead for the whole recording.
    if (i == 10) {
      while (cursor.Index(1000)) {
      }
      EXPECT_EQ(cursor.keyframes(), cursor.lengthMs() / kReplayKeyframeMs + 1);
    }
    const uint64_t target = targets[i];
    cursor.SeekTo(target);
    const uint64_t expected = reference.UpdatesBy(std::min(target, cursor.lengthMs()));
    ASSERT_EQ(cursor.updates(), expected) << "target " << target;
    EXPECT_EQ(GameChecksum(cursor.match()), reference.checksums[expected]) << "target " << target;
    EXPECT_LE(cursor.timeMs(), target);
  }
  EXPECT_TRUE(cursor.AtEnd());
  EXPECT_EQ(cursor.match().phase, MatchPhase::Over);

  // Relative seeks: ten seconds back from near the start is the start.
  cursor.SeekTo(3000);
  cursor.SeekBy(-10'000);
  EXPECT_EQ(cursor.updates(), 0u);
  cursor.SeekBy(10'000);
  EXPECT_EQ(GameChecksum(cursor.match()), reference.checksums[reference.UpdatesBy(10'000)]);
}

// Frames of a sixtieth of a second at a given speed until the end; the
// checksum after every recorded update, and the game time one second of
// frames reached.
struct Watched {
  std::vector<uint64_t> checksums;
  uint64_t msAfterOneSecond = 0;
};

Watched WatchAtSpeed(const Replay& replay, int32_t speedIndex) {
  ReplayCursor cursor(replay);
  while (cursor.speedIndex() != speedIndex) cursor.ChangeSpeed(speedIndex > cursor.speedIndex() ? 1 : -1);
  Watched watched;
  watched.checksums.push_back(GameChecksum(cursor.match()));
  for (int frame = 0; !cursor.AtEnd(); ++frame) {
    cursor.Play(1.0 / 60.0, 1u << 20, 250,
                [&](const MatchEvents&, double) { watched.checksums.push_back(GameChecksum(cursor.match())); });
    if (frame == 59) watched.msAfterOneSecond = cursor.timeMs();
  }
  return watched;
}

TEST(ReplayCursorTest, EverySpeedRunsTheSameUpdatesAtItsPace) {
  const Replay replay = LongReplay();
  const Reference reference(replay);
  struct Case {
    int32_t speedIndex;
    uint64_t gameMsPerSecond;
  };
  for (Case c : {Case{2, 1000}, Case{5, 8000}, Case{0, 250}}) {
    SCOPED_TRACE("speed " + std::to_string(kReplaySpeedQuarters[c.speedIndex]) + "/4");
    const Watched watched = WatchAtSpeed(replay, c.speedIndex);
    EXPECT_EQ(watched.checksums, reference.checksums);
    // A second of frames steps the speed's game time, less at most the
    // update that did not fit yet (the recording's steps are 16 or 17 ms).
    EXPECT_LE(watched.msAfterOneSecond, c.gameMsPerSecond);
    EXPECT_GE(watched.msAfterOneSecond + 20, c.gameMsPerSecond);
  }
}

TEST(ReplayCursorTest, PausingStopsTimeAndSpeedsStopAtTheirEnds) {
  ReplayCursor cursor(LongReplay());
  cursor.SetPaused(true);
  EXPECT_EQ(cursor.Play(1.0, 1000, 250), 0u);
  EXPECT_EQ(cursor.updates(), 0u);
  cursor.SetPaused(false);
  EXPECT_GT(cursor.Play(0.1, 1000, 250), 0u);

  for (int i = 0; i < 10; ++i) cursor.ChangeSpeed(1);
  EXPECT_EQ(cursor.speedQuarters(), 32);
  // The most updates a frame holds back a stall, whatever is owed.
  EXPECT_EQ(cursor.Play(10.0, 7, 250), 7u);
  for (int i = 0; i < 10; ++i) cursor.ChangeSpeed(-1);
  EXPECT_EQ(cursor.speedQuarters(), 1);
}

}  // namespace
