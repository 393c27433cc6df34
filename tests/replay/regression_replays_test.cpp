// The regression replays under tests/replay/data, recorded by the release
// build: each must play out exactly as recorded in this build. A failure
// means the game's rules changed; if that was meant, tools/rerecord-replays
// raises the rules version and records them again.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "game/engine_screen.h"
#include "replay/game_checksum.h"
#include "replay/playback.h"
#include "persistence/replay_files.h"
#include "support/command_output.h"
#include "support/game_fixture.h"
#include "support/recorded_game.h"

namespace {

const char* const kReplayFolder = "tests/replay/data";

std::vector<std::string> RegressionReplays() {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(kReplayFolder))
    if (entry.path().extension() == ".bbr") files.push_back(entry.path().string());
  std::sort(files.begin(), files.end());
  return files;
}

TEST(RegressionReplaysTest, EveryRecordedGamePlaysOutAsRecorded) {
  std::vector<std::string> files = RegressionReplays();
  ASSERT_GE(files.size(), 4u);
  for (const std::string& file : files) {
    std::string problem;
    std::optional<Replay> replay = ReadReplayFile(file, problem);
    ASSERT_TRUE(replay) << file << ": " << problem
                        << " (if the rules changed on purpose: tools/rerecord-replays)";
    ReplayCheck check = CheckReplay(*replay);
    EXPECT_TRUE(check.matches) << file << ": " << check.problem << "; score " << check.score
                               << ", recorded " << replay->header.finalScore
                               << " (if the rules changed on purpose: tools/rerecord-replays)";
  }
}

// A caller's budget stops a check between updates and says so; a budget that
// never runs out changes nothing.
TEST(RegressionReplaysTest, ABudgetStopsTheCheckEveryFewThousandUpdates) {
  std::string problem;
  std::optional<Replay> replay = ReadReplayFile(std::string(kReplayFolder) + "/long-60fps.bbr", problem);
  ASSERT_TRUE(replay) << problem;
  ASSERT_GT(replay->header.updateCount, 2 * kUpdatesBetweenBudgetChecks);

  int asked = 0;
  ReplayCheck stopped = CheckReplay(*replay, nullptr, [&] { return ++asked < 2; });
  EXPECT_TRUE(stopped.stopped);
  EXPECT_FALSE(stopped.matches);
  EXPECT_EQ(stopped.problem, "took too long to replay");
  EXPECT_EQ(stopped.updatesRun, 2 * kUpdatesBetweenBudgetChecks);

  ReplayCheck whole = CheckReplay(*replay, nullptr, [] { return true; });
  EXPECT_FALSE(whole.stopped);
  EXPECT_TRUE(whole.matches) << whole.problem;
}

// A check without decorations (splinters, splashes, water, shove marks) goes
// exactly as a match that has them, update by update, in every recorded
// game; and it really holds none.
TEST(RegressionReplaysTest, AMatchWithoutDecorationsGoesTheSameEveryUpdate) {
  bool sawSplinters = false, sawMarks = false;
  for (const std::string& file : RegressionReplays()) {
    std::string problem;
    std::optional<Replay> replay = ReadReplayFile(file, problem);
    ASSERT_TRUE(replay) << file << ": " << problem;
    Match drawn, plain;
    plain.decorations = false;
    drawn.Start(ReplayStart(replay->header));
    plain.Start(ReplayStart(replay->header));
    ReplayStepReader reader(replay->steps);
    ReplayStep step;
    for (uint64_t update = 1; reader.Next(step); ++update) {
      ReplayUpdate(drawn, step);
      ReplayUpdate(plain, step);
      ASSERT_EQ(GameChecksum(plain), GameChecksum(drawn)) << file << " at update " << update;
      ASSERT_TRUE(plain.woodFragments.empty() && plain.shoveMarks.empty() &&
                  plain.sea.splashes.empty())
          << file << " at update " << update;
      sawSplinters = sawSplinters || !drawn.woodFragments.empty();
      sawMarks = sawMarks || !drawn.shoveMarks.empty();
    }
    EXPECT_EQ(plain.score, drawn.score) << file;
  }
  // The recordings have cannonballs through the hull and shoves.
  EXPECT_TRUE(sawSplinters);
  EXPECT_TRUE(sawMarks);
}

// The same games played by this build record the same bytes as the release
// build did: the floats agree both ways.
TEST(RegressionReplaysTest, ThisBuildRecordsTheSameBytesAsTheReleaseBuild) {
  for (const RegressionGame& game : RegressionGames()) {
    if (std::string(game.name) == "long-60fps") continue;  // the short ones suffice here
    std::ifstream file(std::string(kReplayFolder) + "/" + game.name + ".bbr", std::ios::binary);
    std::string recorded((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    RecordedGame played = PlayRecordedGame(game.options);
    EXPECT_TRUE(played.replay == recorded)
        << game.name << ": " << played.replay.size() << " bytes here, " << recorded.size()
        << " recorded by the release build";
  }
}

CommandOutput RunProgram(const std::string& option, const std::string& file) {
  // No display, and for --verify neither data folder nor working folder of
  // the game's: the rules alone replay the game.
  std::string env = "env -u DISPLAY ";
  if (option == "--verify") env = "cd / && env -u DISPLAY BRINEBASH_DATA_DIR=/nonexistent/brinebash ";
  return RunCommand(env + std::string(BRINEBASH_PROGRAM) + " " + option + " '" +
                    std::filesystem::absolute(file).string() + "'");
}

TEST(RegressionReplaysTest, TheProgramVerifiesWithoutAWindowAndSaysWhy) {
  std::filesystem::path folder = std::filesystem::temp_directory_path() / "bnb_verify_test";
  std::filesystem::create_directories(folder);
  std::string good = RegressionReplays().front();
  std::string problem;
  std::optional<Replay> replay = ReadReplayFile(good, problem);
  ASSERT_TRUE(replay) << problem;
  ReplayHeader wrongScore = replay->header;
  wrongScore.finalScore += 3;
  std::string mismatched = (folder / "mismatched").string();
  std::ofstream(mismatched, std::ios::binary) << EncodeReplay(wrongScore, replay->steps);
  std::string empty = (folder / "empty").string();
  std::ofstream(empty, std::ios::binary).flush();

  struct Case {
    std::string file;
    int status;
    const char* says;
  };
  const Case cases[] = {
      {good, 0, "verified"},
      {mismatched, 1, "MISMATCH: the score differs"},
      {empty, 2, "the file is empty"},
      {folder.string(), 2, "not a regular file"},
      {(folder / "missing").string(), 2, "cannot read"},
  };
  for (const Case& c : cases) {
    CommandOutput run = RunProgram("--verify", c.file);
    EXPECT_EQ(run.status, c.status) << c.file << "\n" << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << c.file << "\n" << run.output;
    // Watching refuses a file it cannot read the same way, before any window.
    if (c.status == 2) {
      CommandOutput watch = RunProgram("--replay", c.file);
      EXPECT_EQ(watch.status, 2) << c.file << "\n" << watch.output;
      EXPECT_NE(watch.output.find(c.says), std::string::npos) << c.file << "\n" << watch.output;
    }
  }
  std::string score = "score: " + std::to_string(replay->header.finalScore) + " reproduced, " +
                      std::to_string(replay->header.finalScore) + " recorded";
  EXPECT_NE(RunProgram("--verify", good).output.find(score), std::string::npos);
  std::filesystem::remove_all(folder);
}

}  // namespace
