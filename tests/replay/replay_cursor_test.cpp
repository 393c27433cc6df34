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
#include "support/dense_replay.h"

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

// A seek in parts steps no more than it is allowed a call, lands where a
// whole seek lands, and a seek started during another goes on from that
// one's target. Through runs of 0 ms updates, where a few seconds of game
// time are many thousands of updates.
TEST(ReplayCursorTest, ASeekInPartsStepsABoundedNumberAtATimeAndLandsAsAWholeOne) {
  const Replay replay = WithZeroMsRuns(LongReplay(), 3000, 40);
  const Reference reference(replay);
  ReplayCursor cursor(replay);
  constexpr uint64_t kMost = 997;
  // Steps the seek under way to its end, a bounded part at a time.
  auto finish = [&] {
    while (cursor.Seeking()) {
      EXPECT_EQ(cursor.Play(1.0, 1000, 250), 0u) << "played during a seek";
      const uint64_t before = cursor.updates();
      const uint64_t ran = cursor.ContinueSeek(kMost);
      EXPECT_LE(ran, kMost);
      EXPECT_EQ(cursor.updates(), before + ran);
    }
  };
  const struct {
    const char* what;
    std::vector<int64_t> seeksBy;  // started one after another, a call apart
    uint64_t landsAt;
  } cases[] = {
      {"ten seconds forth", {10'000}, 10'000},
      {"twice forth during the seek", {10'000, 10'000}, 30'000},
      {"back during the seek", {10'000, -10'000}, 30'000},
      {"back past the start", {-45'000}, 0},
      {"to the end and past it", {100'000'000}, cursor.lengthMs()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (int64_t by : c.seeksBy) {
      cursor.StartSeekBy(by);
      cursor.ContinueSeek(kMost);
    }
    finish();
    const uint64_t expected = reference.UpdatesBy(c.landsAt);
    ASSERT_EQ(cursor.updates(), expected);
    EXPECT_EQ(GameChecksum(cursor.match()), reference.checksums[expected]);
  }
  // With no copies kept yet, ten seconds forth are 41 times as many updates
  // as the game time holds: many calls, each within its bound.
  ReplayCursor fresh(replay);
  fresh.StartSeekBy(10'000);
  int calls = 0;
  for (; fresh.Seeking(); ++calls) EXPECT_LE(fresh.ContinueSeek(kMost), kMost);
  EXPECT_GT(calls, 10);
  EXPECT_EQ(GameChecksum(fresh.match()), reference.checksums[reference.UpdatesBy(10'000)]);
  EXPECT_GT(fresh.Play(0.1, 1000, 250), 0u);
}

// A game long enough to need more copies than are kept: the copies thin out
// to every other one (twice, here), and seeks anywhere still land on the
// state stepped from the start.
TEST(ReplayCursorTest, ALongGameKeepsABoundedNumberOfCopiesAndSeeksStillLand) {
  Replay replay = LongReplay();
  // The recorded game, then an idle hour in steps of a second.
  ReplayStepWriter writer;
  ReplayStepReader reader(replay.steps);
  for (ReplayStep step; reader.Next(step);) writer.Append(step);
  for (int i = 0; i < 3600; ++i) writer.Append({kLongestRecordedStepMs, {}});
  replay.header.updateCount = writer.updates();
  replay.steps = writer.Finish();
  const Reference reference(replay);

  ReplayCursor cursor(replay);
  ASSERT_GT(cursor.lengthMs(), 2 * kMostReplayKeyframes * kReplayKeyframeMs);
  cursor.SeekTo(cursor.lengthMs() / 3);
  while (cursor.Index(5000)) {
  }
  EXPECT_LE(cursor.keyframes(), kMostReplayKeyframes);
  EXPECT_EQ(cursor.keyframeMs(), 4 * kReplayKeyframeMs);
  EXPECT_EQ(cursor.keyframes(), cursor.lengthMs() / cursor.keyframeMs() + 1);
  for (uint64_t target : {cursor.lengthMs(), uint64_t(0), uint64_t(1'234'567), cursor.lengthMs() / 2,
                          uint64_t(5'000), uint64_t(3'000'000)}) {
    cursor.SeekTo(target);
    const uint64_t expected = reference.UpdatesBy(target);
    ASSERT_EQ(cursor.updates(), expected) << "target " << target;
    EXPECT_EQ(GameChecksum(cursor.match()), reference.checksums[expected]) << "target " << target;
  }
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
