// Recorded games: a scripted game replays to the same score and state,
// drawing changes nothing, the files are kept as "last" and "best", and a
// watched game changes nothing of the player's.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "frontend/help_overlay.h"
#include "scene/death_circle_drawing.h"
#include "game/engine_screen.h"
#include "persistence/data_folder.h"
#include "persistence/player_files.h"
#include "replay/game_checksum.h"
#include "replay/playback.h"
#include "persistence/recorder.h"
#include "persistence/replay_files.h"
#include "game/watch.h"
#include "scene/deck_drawing.h"
#include "shell/gamepad_input.h"
#include "match/gamepad_layout.h"
#include "shell/input.h"
#include "shell/keys.h"
#include "match/random.h"
#include "support/dense_replay.h"
#include "support/game_fixture.h"
#include "support/recorded_game.h"

namespace {

// A short game: one boarder overboard, then off the deck, at 60 a second.
const RecordedGame& ShortGame() {
  static const RecordedGame game = PlayRecordedGame({5, {17, 17, 16}, 1, {}, 200000});
  return game;
}

Replay Decoded(const std::string& bytes) {
  std::string problem;
  std::optional<Replay> replay = DecodeReplay(bytes, problem);
  EXPECT_TRUE(replay) << problem;
  return replay ? *replay : Replay();
}

std::vector<uint64_t> ReplayedChecksums(const Replay& replay, bool draw, ReplayCheck* check) {
  const EngineScreen& screen = HeadlessGameScreen();
  ResetGameModules();
  std::vector<uint64_t> sums;
  *check = CheckReplay(replay, [&](const Match& match) {
    if (draw) DrawDeck(screen.deck, screen.circleShade, match);
    sums.push_back(GameChecksum(match));
  });
  ResetGameModules();
  return sums;
}

TEST(RecordedGameTest, AScriptedGameReplaysToTheSameEndWithOrWithoutDrawing) {
  const RecordedGame& game = ShortGame();
  ASSERT_FALSE(game.replay.empty());
  EXPECT_GE(game.score, 1);
  Replay replay = Decoded(game.replay);
  EXPECT_EQ(replay.header.finalScore, game.score);
  EXPECT_EQ(replay.header.updateCount, game.updates);

  for (bool draw : {false, true}) {
    ReplayCheck check;
    std::vector<uint64_t> sums = ReplayedChecksums(replay, draw, &check);
    EXPECT_TRUE(check.matches) << check.problem << (draw ? " (drawn)" : "");
    EXPECT_EQ(check.score, game.score);
    // Every update, not only the end, goes as it went while playing.
    EXPECT_EQ(sums, game.checksums) << (draw ? "drawn" : "not drawn");
  }
}

// A game on the gamepad, at 60 and at 12 updates a second (several sub-steps
// an update): Start pauses and resumes, F1 shows the help over the game and
// hides it, the pad is unplugged and plugged in again.
RecordedGameOptions PadGame(std::vector<uint32_t> stepsMs) {
  double msPerUpdate = double(stepsMs[0] + stepsMs[1] + stepsMs[2]) / 3.0;
  auto at = [&](std::initializer_list<double> seconds) {
    std::vector<uint32_t> updates;
    for (double s : seconds) updates.push_back(uint32_t(s * 1000.0 / msPerUpdate));
    return updates;
  };
  RecordedGameOptions options{21, std::move(stepsMs), 1, at({2.5, 3.3, 5.3, 7.0}), 1500};
  options.gamepad = true;
  options.helpAt = at({4.2, 4.8});
  options.padLostAt = at({6.3});
  return options;
}

// What the record of a game says the pad and the overlay did.
struct PadUse {
  bool halfTilt = false, stickAim = false, trigger = false, start = false, lost = false,
       help = false;
};
PadUse PadUseIn(const Replay& replay) {
  PadUse use;
  ReplayStepReader reader(replay.steps);
  ReplayStep step;
  float half = float(kPadDeadZone) + float(kPadAxisMax - kPadDeadZone) / 2.0f;
  while (reader.Next(step)) {
    const GameInput& in = step.input;
    use.halfTilt |= std::fabs(std::hypot(float(in.leftX), float(in.leftY)) - half) < 2.0f;
    use.stickAim |= in.stickAims && (in.rightX != 0 || in.rightY != 0);
    use.trigger |= (in.pressed & kPressPadTrigger) != 0;
    use.start |= (in.pressed & kPressPadStart) != 0;
    use.lost |= (in.pressed & kPressPadLost) != 0;
    use.help |= in.helpShown;
  }
  return use;
}

TEST(RecordedGameTest, AGameOnTheGamepadWithTheHelpShownReplaysExactly) {
  for (const std::vector<uint32_t>& stepsMs :
       {std::vector<uint32_t>{17, 17, 16}, std::vector<uint32_t>{83, 83, 84}}) {
    SCOPED_TRACE(stepsMs[0]);
    const RecordedGame game = PlayRecordedGame(PadGame(stepsMs));
    ASSERT_FALSE(game.replay.empty());
    EXPECT_GE(game.score, 1) << "no boarder was shoved overboard";
    EXPECT_TRUE(game.paused);
    Replay replay = Decoded(game.replay);
    PadUse use = PadUseIn(replay);
    EXPECT_TRUE(use.halfTilt);
    EXPECT_TRUE(use.stickAim);
    EXPECT_TRUE(use.trigger);
    EXPECT_TRUE(use.start);
    EXPECT_TRUE(use.lost);
    EXPECT_TRUE(use.help);

    ReplayCheck check;
    std::vector<uint64_t> sums = ReplayedChecksums(replay, false, &check);
    EXPECT_TRUE(check.matches) << check.problem;
    EXPECT_EQ(check.score, game.score);
    EXPECT_EQ(sums, game.checksums);
  }
}

TEST(RecordedGameTest, AReplayWithAnotherEndIsAMismatch) {
  Replay replay = Decoded(ShortGame().replay);
  struct Case {
    const char* name;
    void (*change)(ReplayHeader&);
    const char* reason;
  };
  const Case cases[] = {
      {"score", [](ReplayHeader& h) { h.finalScore += 1; }, "score differs"},
      {"checksum", [](ReplayHeader& h) { h.finalChecksum ^= 1; }, "final state differs"},
      {"generator", [](ReplayHeader& h) { h.generatorState ^= 0x5555; }, ""},
  };
  for (const Case& c : cases) {
    Replay changed = replay;
    c.change(changed.header);
    ReplayCheck check;
    ReplayedChecksums(changed, false, &check);
    EXPECT_FALSE(check.matches) << c.name;
    EXPECT_NE(check.problem.find(c.reason), std::string::npos) << c.name << ": " << check.problem;
  }
}

TEST(RecordedGameTest, TheLastGameIsWrittenAndTheBestKeptOnlyWhenBeaten) {
  std::filesystem::remove_all(std::filesystem::path(ReplayPath(kLastReplay)).parent_path());
  const RecordedGame first = PlayRecordedGame({7, {17, 17, 16}, 1, {}, 200000});
  ASSERT_FALSE(first.replay.empty());
  std::string problem;
  std::optional<Replay> last = ReadReplayFile(ReplayPath(kLastReplay), problem);
  ASSERT_TRUE(last) << problem;
  EXPECT_EQ(last->header.finalScore, first.score);
  EXPECT_FALSE(std::filesystem::exists(ReplayPath(kBestReplay)));

  // The same game against a lower best: its fall keeps it as the best.
  PlayRecordedGame({7, {17, 17, 16}, 1, {}, 200000, true});
  std::optional<Replay> best = ReadReplayFile(ReplayPath(kBestReplay), problem);
  ASSERT_TRUE(best) << problem;
  EXPECT_EQ(best->header.finalScore, first.score);

  // A game that is not a new best replaces "last" only.
  const RecordedGame other = PlayRecordedGame({8, {17, 17, 16}, 0, {}, 200000});
  last = ReadReplayFile(ReplayPath(kLastReplay), problem);
  ASSERT_TRUE(last);
  EXPECT_EQ(last->header.generatorState, Decoded(other.replay).header.generatorState);
  best = ReadReplayFile(ReplayPath(kBestReplay), problem);
  ASSERT_TRUE(best);
  EXPECT_EQ(best->header.generatorState, Decoded(first.replay).header.generatorState);
}

TEST(RecordedGameTest, AnUnwritableFolderIsToldOnceAndTheGamePlaysOn) {
  std::string folder = std::filesystem::path(ReplayPath(kLastReplay)).parent_path();
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(std::filesystem::path(folder).parent_path());
  { std::ofstream blocker(folder); }  // a file where the folder would go
  auto toldTimes = [](const std::string& said) {
    size_t times = 0;
    for (size_t at = said.find("cannot write replays"); at != std::string::npos;
         at = said.find("cannot write replays", at + 1))
      ++times;
    return times;
  };
  testing::internal::CaptureStderr();
  RecordedGame played = PlayRecordedGame({9, {17, 17, 16}, 0, {}, 200000});
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(played.replay.empty());
  EXPECT_EQ(toldTimes(said), 1u) << said;

  // One recorder, as one run of the game has: further games and a new best
  // are not told again.
  Recorder recorder;
  const Match match;
  testing::internal::CaptureStderr();
  for (int game = 0; game < 2; ++game) {
    recorder.Begin(MatchStart{}, false);
    recorder.RecordUpdate(0.017, GameInput{});
    recorder.Finish(match);
    EXPECT_FALSE(recorder.LastGameReplay().empty());
    recorder.KeepLastGameAsBest();
  }
  said = testing::internal::GetCapturedStderr();
  std::filesystem::remove(folder);
  EXPECT_EQ(toldTimes(said), 1u) << said;
}

// Live updates of the main loop while watching, 17 ms each.
void WatchFor(EngineScreen& screen, int updates, bool escapeFirst = false) {
  for (int i = 0; i < updates && Watching(screen); ++i) {
    BeginInputFrame();
    if (escapeFirst && i == 0) InputKeyDown(KeyRecord{uint8_t(kKeyEscape), kKeyEscape, 0, 0});
    screen.Update(0.017);
  }
}

// One update of the main loop, 16 ms, with a key pressed (and let go) in it
// when one is given.
void UpdateWithPress(EngineScreen& screen, int key = 0) {
  BeginInputFrame();
  if (key != 0) {
    InputKeyDown(KeyRecord{uint8_t(key), key, 0, 0});
    InputKeyUp(uint8_t(key));
  }
  screen.Update(0.016);
}

TEST(RecordedGameTest, WatchingShowsTheGameToItsEndAndChangesNothingOfThePlayers) {
  const RecordedGame& game = ShortGame();
  EngineScreen& screen = HeadlessGameScreen();
  ResetGameModules();
  SetGameState(screen, TitleMenu);
  screen.files.profile.kills[0] = 11;
  screen.files.profile.kills[1] = 4;
  GameMatch().random.Seed(99);
  uint64_t generator = GameMatch().random.State();
  std::filesystem::remove(DataFolder() + "/profile");

  StartWatching(screen, Decoded(game.replay));
  EXPECT_TRUE(Watching(screen));
  EXPECT_EQ(WatchedMatch(screen).phase, MatchPhase::Playing);
  // The recording ends with the fall; the circle then closes and the menu
  // comes back without a game-over screen.
  bool sawGameOver = false;
  for (int i = 0; i < int(game.updates) + 200 && Watching(screen); ++i) {
    BeginInputFrame();
    screen.Update(0.017);
    sawGameOver |= Watching(screen) && WatchedMatch(screen).phase == MatchPhase::Over;
    EXPECT_EQ(screen.state, TitleMenu);  // the player's own, meanwhile
  }
  EXPECT_FALSE(Watching(screen));
  EXPECT_TRUE(sawGameOver);
  EXPECT_EQ(WatchedUpdates(screen), 0u);  // forgotten once over
  EXPECT_EQ(screen.state, TitleMenu);
  EXPECT_EQ(screen.files.profile.kills[0], 11);
  EXPECT_EQ(screen.files.profile.kills[1], 4);
  EXPECT_EQ(GameMatch().random.State(), generator);
  EXPECT_FALSE(std::filesystem::exists(DataFolder() + "/profile"));
  ResetGameModules();
}

TEST(RecordedGameTest, WatchingAGameOnThePadPlaysItOutAndLeavesThePlayersPadAlone) {
  const RecordedGame game = PlayRecordedGame(PadGame({17, 17, 16}));
  ASSERT_FALSE(game.replay.empty());
  EngineScreen& screen = HeadlessGameScreen();
  ResetGameModules();
  SetGameState(screen, TitleMenu);
  InputPadConnected();
  InputPadAxis(kPadAxisLeftX, 1234);
  StartWatching(screen, Decoded(game.replay));
  bool sawPaused = false, sawGameOver = false;
  int padTaken = 0;
  for (int i = 0; i < int(game.updates) + 200 && Watching(screen); ++i) {
    BeginInputFrame();
    screen.Update(0.017);
    sawPaused |= Watching(screen) && WatchedMatch(screen).phase == MatchPhase::Paused;
    sawGameOver |= Watching(screen) && WatchedMatch(screen).phase == MatchPhase::Over;
    // Between updates the pad and the overlay are the watcher's own.
    if (gamepad.axes[kPadAxisLeftX] != 1234 || gamepad.stickAims || screen.help.shown) ++padTaken;
  }
  EXPECT_FALSE(Watching(screen));
  EXPECT_TRUE(sawPaused);
  EXPECT_TRUE(sawGameOver);
  EXPECT_EQ(padTaken, 0);
  EXPECT_TRUE(gamepad.connected);
  ResetGameModules();
}

TEST(RecordedGameTest, EscapeEndsWatchingAtOnce) {
  EngineScreen& screen = HeadlessGameScreen();
  ResetGameModules();
  SetGameState(screen, TitleMenu);
  StartWatching(screen, Decoded(ShortGame().replay));
  WatchFor(screen, 30);
  EXPECT_TRUE(Watching(screen));
  EXPECT_EQ(WatchedMatch(screen).phase, MatchPhase::Playing);
  WatchFor(screen, 1, true);
  EXPECT_FALSE(Watching(screen));
  EXPECT_EQ(screen.state, TitleMenu);
  ResetGameModules();
}

// The game with the longest run of 0 ms updates a file may hold before it.
Replay AfterZeroMsUpdates(const Replay& game) {
  ReplayStepWriter writer;
  for (uint64_t i = 0; i < kMostZeroMsUpdatesInARow; ++i) writer.Append({0, {}});
  ReplayStepReader reader(game.steps);
  ReplayStep step;
  while (reader.Next(step)) writer.Append(step);
  Replay replay = game;
  replay.header.updateCount = writer.updates();
  replay.steps = writer.Finish();
  return replay;
}

TEST(RecordedGameTest, WatchingRunsAFramesWorthAtMostAndEscapeEndsOnlyTheWatching) {
  EngineScreen& screen = HeadlessGameScreen();
  ResetGameModules();
  screen.state = TitleMenu;
  StartWatching(screen, AfterZeroMsUpdates(Decoded(ShortGame().replay)));
  uint64_t before = 0;
  for (int frame = 0; frame < 10; ++frame) {
    WatchFor(screen, 1);
    ASSERT_TRUE(Watching(screen));
    EXPECT_GT(WatchedUpdates(screen), before) << "frame " << frame;
    EXPECT_LE(WatchedUpdates(screen) - before, kMostWatchedUpdatesPerFrame) << "frame " << frame;
    before = WatchedUpdates(screen);
  }
  WatchFor(screen, 1, true);
  EXPECT_FALSE(Watching(screen));
  EXPECT_EQ(screen.state, TitleMenu);
  // The title menu has not seen that Escape, so the game goes on.
  BeginInputFrame();
  screen.Update(0.017);
  EXPECT_TRUE(screen.loopRunning);
  EXPECT_EQ(screen.state, TitleMenu);
  ResetGameModules();
}

// The regression game with the most 0 ms updates a legal file may hold after
// each of its first 3,050 updates: 50 million updates, ten million of them in
// its first ten seconds. Right seeks through them over many updates of the
// main loop, each stepping a bounded number, so the window keeps drawing and
// reading keys; another Right goes on from the first one's target, and each
// Escape pressed meanwhile is taken in its own update, in order: the first
// ends the watching, the second reaches the title menu, which quits.
TEST(RecordedGameTest, ASeekThroughADenseGameGoesOnOverUpdatesAndTakesEachEscapeInOrder) {
  std::string problem;
  const std::optional<Replay> game = ReadReplayFile("tests/replay/data/long-60fps.bbr", problem);
  ASSERT_TRUE(game) << problem;
  const Replay dense = WithZeroMsRuns(*game, 3050, kMostZeroMsUpdatesInARow);
  ASSERT_GT(dense.header.updateCount, 49'900'000u);
  EngineScreen& screen = HeadlessGameScreen();
  ResetGameModules();
  screen.state = TitleMenu;
  StartWatching(screen, dense);
  const ReplayCursor& cursor = screen.watch.game->cursor;

  using Clock = std::chrono::steady_clock;
  Clock::duration longest{};
  uint64_t before = WatchedUpdates(screen);
  for (int frame = 0; frame < 40; ++frame) {
    const Clock::time_point start = Clock::now();
    UpdateWithPress(screen, frame == 0 || frame == 20 ? kKeyRight : 0);
    longest = std::max(longest, Clock::now() - start);
    ASSERT_TRUE(Watching(screen));
    ASSERT_TRUE(cursor.Seeking()) << "frame " << frame;
    const uint64_t ran = WatchedUpdates(screen) - before;
    EXPECT_GT(ran, 0u) << "frame " << frame;
    EXPECT_LE(ran, kMostSeekUpdatesPerFrame) << "frame " << frame;
    EXPECT_LT(WatchedTimeMs(screen), kWatchSeekMs);
    before = WatchedUpdates(screen);
  }
  std::printf("the longest update during the seek took %.1f ms\n",
              std::chrono::duration<double, std::milli>(longest).count());

  UpdateWithPress(screen, kKeyEscape);
  EXPECT_FALSE(Watching(screen));
  EXPECT_EQ(screen.state, TitleMenu);
  EXPECT_TRUE(screen.loopRunning);
  UpdateWithPress(screen, kKeyEscape);
  EXPECT_FALSE(screen.loopRunning);
  ResetGameModules();
}

// A seek over many updates of the main loop ends on the state a seek within
// one update reaches, and the game plays on from there as before.
TEST(RecordedGameTest, ASeekOverManyUpdatesLandsWhereOneWithinAnUpdateDoes) {
  std::string problem;
  const std::optional<Replay> game = ReadReplayFile("tests/replay/data/long-60fps.bbr", problem);
  ASSERT_TRUE(game) << problem;
  // 10 s of it hold about 625 updates, and 90 times as many here.
  const Replay dense = WithZeroMsRuns(*game, 3000, 89);
  ReplayCursor whole(dense);
  whole.SeekTo(2 * kWatchSeekMs);

  EngineScreen& screen = HeadlessGameScreen();
  ResetGameModules();
  screen.state = TitleMenu;
  StartWatching(screen, dense);
  const ReplayCursor& cursor = screen.watch.game->cursor;
  UpdateWithPress(screen, kKeyRight);
  UpdateWithPress(screen, kKeyRight);
  int updates = 2;
  for (; cursor.Seeking() && updates < 1000; ++updates) UpdateWithPress(screen);
  EXPECT_GT(updates, 20);
  ASSERT_FALSE(cursor.Seeking());
  EXPECT_EQ(WatchedUpdates(screen), whole.updates());
  EXPECT_EQ(GameChecksum(WatchedMatch(screen)), GameChecksum(whole.match()));
  // The seek's last update plays on as usual once it is over.
  UpdateWithPress(screen);
  EXPECT_GT(WatchedTimeMs(screen), 2 * kWatchSeekMs);
  StopWatching(screen);
  ResetGameModules();
}

}  // namespace
