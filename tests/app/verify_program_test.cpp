// brinebash-verify: the same reports and exit statuses as `brinebash
// --verify`, file by file, from a program that links no window, sound or
// network library.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "persistence/replay_files.h"
#include "support/command_output.h"

namespace {

// Runs a command from the root folder, with no display and no data folder.
CommandOutput RunFromRoot(const std::string& command) {
  // Runs from / with DISPLAY unset and BRINEBASH_DATA_DIR pointing at a path that does not exist.
  // Neither program can then use a file relative to the working folder, a display, or the game's
  // data.
  return RunCommand("cd / && env -u DISPLAY BRINEBASH_DATA_DIR=/nonexistent/brinebash " + command);
}

// Single quotes make each path one word for the shell that runs the command.
std::string Quoted(const std::string& path) { return "'" + path + "'"; }

class VerifyProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp fills in the XXXXXX in place, so pattern becomes the created folder's path. data()
    // gives it the writable buffer it needs.
    std::string pattern = (std::filesystem::temp_directory_path() / "bnb_verify_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  // Removes the folder and every file the test wrote into it.
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::filesystem::path folder_;
};

TEST_F(VerifyProgramTest, ReportsAndExitsAsTheGamesVerifyOption) {
  const std::string good =
      std::filesystem::path(BRINEBASH_SOURCE_DIR) / "tests/replay/data/short-60fps.bbr";
  std::string problem;
  std::optional<Replay> replay = ReadReplayFile(good, problem);
  ASSERT_TRUE(replay) << problem;
  // A copy of the good header with the final score raised by 3 is re-encoded with the same steps.
  // This gives a well-formed file whose claimed score disagrees, and it is expected to give status
  // 1.
  ReplayHeader wrongScore = replay->header;
  wrongScore.finalScore += 3;
  const std::string mismatched = folder_ / "mismatched";
  std::ofstream(mismatched, std::ios::binary) << EncodeReplay(wrongScore, replay->steps);
  const std::string empty = folder_ / "empty";
  // A zero-byte file, expected to give 2 like a folder or a missing path.
  std::ofstream(empty, std::ios::binary).flush();

  const struct {
    std::string file;
    int status;
  } cases[] = {
      {good, 0}, {mismatched, 1}, {empty, 2}, {folder_.string(), 2}, {folder_ / "missing", 2},
  };
  std::string together, allFiles;
  for (const auto& c : cases) {
    // The game's --verify option and the separate program run on the same file, so both must agree
    // on status and output.
    CommandOutput game = RunFromRoot(std::string(BRINEBASH_PROGRAM) + " --verify " + Quoted(c.file));
    CommandOutput verify = RunFromRoot(std::string(BRINEBASH_VERIFY_PROGRAM) + " " + Quoted(c.file));
    EXPECT_EQ(game.status, c.status) << c.file << "\n" << game.output;
    EXPECT_EQ(verify.status, c.status) << c.file << "\n" << verify.output;
    EXPECT_EQ(verify.output, game.output) << c.file;
    // Builds the expected multi-file output: each file name, a colon and a newline, then that
    // file's single-file report, in argument order.
    together += c.file + ":\n" + game.output;
    allFiles += " " + Quoted(c.file);
  }

  // Several files: each report headed by its name, and the worst status.
  CommandOutput all = RunFromRoot(std::string(BRINEBASH_VERIFY_PROGRAM) + allFiles);
  // The worst status over the five files is 2.
  EXPECT_EQ(all.status, 2);
  EXPECT_EQ(all.output, together);
  CommandOutput goodAndMismatched =
      RunFromRoot(std::string(BRINEBASH_VERIFY_PROGRAM) + " " + Quoted(good) + " " + Quoted(mismatched));
  // Good plus mismatched gives 1, the worst of 0 and 1.
  EXPECT_EQ(goodAndMismatched.status, 1) << goodAndMismatched.output;

  // No file arguments at all is a usage error: status 2 with the usage line.
  CommandOutput none = RunFromRoot(BRINEBASH_VERIFY_PROGRAM);
  EXPECT_EQ(none.status, 2);
  EXPECT_NE(none.output.find("Usage: brinebash-verify FILE..."), std::string::npos) << none.output;
  // An unknown option fails with 2 even though the file after it is good.
  CommandOutput unknown = RunFromRoot(std::string(BRINEBASH_VERIFY_PROGRAM) + " --fast " + Quoted(good));
  EXPECT_EQ(unknown.status, 2) << unknown.output;
}

// What makes it start at once, and run where there is no display or sound.
TEST(VerifyProgramLinks, NoWindowSoundOrNetworkLibrary) {
  // readelf -d lists the dynamic section, where each shared library the program needs appears on a
  // (NEEDED) line.
  CommandOutput needed = RunFromRoot(std::string("readelf -d ") + BRINEBASH_VERIFY_PROGRAM);
  ASSERT_EQ(needed.status, 0) << needed.output;
  // Requires at least one NEEDED entry, so a failed or empty listing cannot pass the library
  // checks below.
  ASSERT_NE(needed.output.find("(NEEDED)"), std::string::npos) << needed.output;
  for (const char* library : {"libSDL", "libGL", "libcurl", "libasound", "libpulse", "libX11", "libpng"})
    EXPECT_EQ(needed.output.find(library), std::string::npos) << library << "\n" << needed.output;
}

}  // namespace
