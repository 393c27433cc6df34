// A match as a value: a copy goes on exactly as the original, and any step
// time, however bad, follows the loop's rules and leaves no NaN behind.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "match/match.h"
#include "match/replay_games.h"
#include "replay/game_checksum.h"
#include "replay/playback.h"

namespace {

// The long regression game, stepped to the middle, where the deck is busy.
struct HalfPlayed {
  // The replay whose steps are being played.
  Replay replay;
  // The match after half the updates.
  Match match;
  // The reader positioned at the first step not yet played; it starts from an empty string because
  // a reader needs input.
  ReplayStepReader rest{std::string()};
};

// Picks the replay with the most updates (the first one on ties, because of the strict
// comparison), starts a match from its header and feeds it half of the update count. If there are
// no files the expectation fails and a default Replay is used.
HalfPlayed PlayHalf() {
  std::vector<Replay> files = RegressionReplayFiles();
  EXPECT_FALSE(files.empty());
  HalfPlayed half{files.empty() ? Replay() : files.front(), Match(), ReplayStepReader(std::string())};
  for (const Replay& r : files)
    if (r.header.updateCount > half.replay.header.updateCount) half.replay = r;
  half.match.Start(ReplayStart(half.replay.header));
  half.rest = ReplayStepReader(half.replay.steps);
  ReplayStep step;
  // Stops early if the steps run out before the halfway point.
  for (uint64_t i = 0; i < half.replay.header.updateCount / 2 && half.rest.Next(step); ++i)
    ReplayUpdate(half.match, step);
  return half;
}

// Floats are widened to double for the check, and a NaN stays a NaN. Enemies, water spots and wood
// fragments are each checked on top of the player and the match-wide fields.
bool HoldsNaN(const Match& m) {
  auto bad = [](double v) { return std::isnan(v); };
  auto badFigure = [&](const Character& c) {
    return bad(c.x) || bad(c.y) || bad(c.z) || bad(c.vx) || bad(c.vy) || bad(c.vz) ||
           bad(c.movedX) || bad(c.movedY) || bad(c.frameTimer) || bad(c.stunTimer) ||
           bad(c.leftFootX) || bad(c.rightFootY) || bad(c.angle);
  };
  if (badFigure(m.player) || bad(m.waveTimer) || bad(m.ship.roll) || bad(m.ship.rollSpeed) ||
      bad(m.ship.wakeTimer) || bad(m.cannons.countdown) || bad(m.cannons.ballX) ||
      bad(m.shake.magnitude) || bad(m.shake.cameraX) || bad(m.shake.cameraY) ||
      bad(m.circle.scale))
    return true;
  for (const Enemy& e : m.enemies)
    if (badFigure(e) || bad(e.ropeX) || bad(e.retargetTimer)) return true;
  for (const WaterSpot& s : m.sea.waterSpots)
    if (bad(s.timer)) return true;
  for (const WoodFragment& f : m.woodFragments)
    if (bad(f.x) || bad(f.life)) return true;
  return false;
}

TEST(MatchTest, ACopySteppedWithTheSameInputStaysIdentical) {
  HalfPlayed half = PlayHalf();
  ASSERT_FALSE(half.match.enemies.empty());
  // The copy is taken by value, in the middle of play, with enemies aboard.
  Match copy = half.match;
  EXPECT_EQ(GameChecksum(copy), GameChecksum(half.match));
  ReplayStep step;
  uint64_t updates = 0;
  while (half.rest.Next(step)) {
    MatchEvents original = ReplayUpdate(half.match, step);
    MatchEvents copied = ReplayUpdate(copy, step);
    // Stops at the first update that diverges and reports its index.
    ASSERT_EQ(GameChecksum(copy), GameChecksum(half.match)) << "update " << updates;
    ASSERT_EQ(copied.splashes, original.splashes);
    ASSERT_EQ(copied.playerFell, original.playerFell);
    ++updates;
  }
  EXPECT_GT(updates, 0u);
  // The copy plays on to the end and reaches the header's final score.
  EXPECT_EQ(copy.phase, MatchPhase::Over);
  EXPECT_EQ(copy.score, half.replay.header.finalScore);
  EXPECT_EQ(copy.sea.splashes.size(), half.match.sea.splashes.size());
  EXPECT_EQ(copy.woodFragments.size(), half.match.woodFragments.size());
  EXPECT_EQ(copy.shoveMarks.size(), half.match.shoveMarks.size());
}

TEST(MatchTest, BadStepTimesFollowTheLoopsRulesAndLeaveNoNaN) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    double seconds;
    // Zero, negative, minus infinity and NaN step as 0. Anything above 0.25, infinity included,
    // steps as 0.25.
    double steppedAs;  // what the step amounts to
  } cases[] = {
      {0.0, 0.0},       {-0.016, 0.0},    {-inf, 0.0},  {nan, 0.0},
      {inf, 0.25},      {1e300, 0.25},    {5.0, 0.25},  {0.25, 0.25},
      {0.017, 0.017},   {0.034, 0.034},
      {1e-300, 1e-300},  // a time, but none as the figures' float seconds
  };
  HalfPlayed half = PlayHalf();
  ASSERT_EQ(half.match.phase, MatchPhase::Playing);
  GameInput walk;
  walk.held = kHeldD | kHeldS;
  walk.pressed = kPressLeftButton;
  for (const auto& c : cases) {
    Match bad = half.match;
    Match good = half.match;
    bad.Step(walk, c.seconds);
    // A long step is cut to the stall and run in sub-steps of at most 17 ms,
    // with the presses in the first only.
    int subSteps = c.steppedAs <= 0.017 ? 1 : int(std::ceil(c.steppedAs / 0.017 - 1e-9));
    GameInput held = walk;
    held.pressed = 0;
    for (int i = 0; i < subSteps; ++i) good.StepOnce(i == 0 ? walk : held, c.steppedAs / subSteps);
    EXPECT_FALSE(HoldsNaN(bad)) << c.seconds;
    EXPECT_EQ(GameChecksum(bad), GameChecksum(good)) << c.seconds;
    // A zero step leaves the wave timer untouched; any other step lowers it by exactly the amount
    // stepped.
    if (c.steppedAs == 0.0)
      EXPECT_EQ(bad.waveTimer, half.match.waveTimer) << c.seconds;
    else
      EXPECT_NEAR(bad.waveTimer, half.match.waveTimer - c.steppedAs, 1e-9) << c.seconds;
  }
}

// Checking the same replay twice in one process must give the same checksum and update count, so
// no state left by one run changes the next.
TEST(MatchTest, AReplayChecksTheSameEachTimeInOneProcess) {
  for (const Replay& replay : RegressionReplayFiles()) {
    ReplayCheck first = CheckReplay(replay);
    ReplayCheck second = CheckReplay(replay);
    EXPECT_TRUE(first.matches) << first.problem;
    EXPECT_EQ(second.checksum, first.checksum);
    EXPECT_EQ(second.updatesRun, first.updatesRun);
  }
}

}  // namespace
