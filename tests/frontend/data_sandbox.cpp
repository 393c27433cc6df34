// Every test in this program runs with the data folder, the answer folder
// and the score server pointed away from the user's own: the game screen
// reads and writes the profile and the best score and asks the server for
// ranks, and no test may touch a real player's files or a real server.
// Tests that need their own folders (the persistence fixture) set them per
// test and put these back afterwards.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "persistence/loopback_server.h"

namespace {

class DataSandbox : public ::testing::Environment {
 public:
  void SetUp() override {
    // A death test's child is this program run again: it inherits the
    // parent's sandbox, and a folder of its own would outlive its death.
    if (!GTEST_FLAG_GET(internal_run_death_test).empty()) return;
    std::string pattern =
        (std::filesystem::temp_directory_path() / "bnb_sandbox_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    std::filesystem::create_directory(root_ + "/run");
    setenv("XDG_DATA_HOME", (root_ + "/data").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (root_ + "/run").c_str(), 1);
    setenv("BRINEBASH_SCORE_SERVER", UnreachableAddress().c_str(), 1);
  }

  void TearDown() override {
    std::error_code ignored;
    if (!root_.empty()) std::filesystem::remove_all(root_, ignored);
  }

 private:
  std::string root_;
};

[[maybe_unused]] ::testing::Environment* const sandbox =
    ::testing::AddGlobalTestEnvironment(new DataSandbox);

}  // namespace
