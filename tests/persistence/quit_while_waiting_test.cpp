// Quitting while score requests still wait on the server: the process must
// end at once, with status 0, and a request thread that is still running (or
// finishes while the process ends) must not crash it.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "persistence/loopback_server.h"
#include "persistence/persistence_fixture.h"
#include "persistence/score_client.h"
#include "persistence/url_download.h"

namespace {

using namespace std::chrono_literals;

using QuitWhileWaitingTest = PersistenceTest;

// Lives until the process ends, like everything the game leaves running.
LoopbackServer* server = nullptr;

void StartRequestsAgainstServer(const std::string& runtimeRoot, LoopbackReply reply) {
  server = new LoopbackServer([reply](const std::string&) { return reply; });
  setenv("BRINEBASH_SCORE_SERVER", server->Address().c_str(), 1);
  StartRankQuery(5);
  StartScoreSubmission(new SubmitScoreRecord{5, "Pat"});
  if (!server->WaitForRequests(2, 5s)) std::_Exit(3);
  std::error_code ignored;
  std::filesystem::remove_all(runtimeRoot, ignored);  // the child never reaches TearDown
}

// Lets the held answers go while the process is already ending and waits
// until the rank thread has stored its answer; ends with status 5 if it never does.
void ReleaseAnswersDuringExit() {
  server->Release();
  auto deadline = std::chrono::steady_clock::now() + 3s;
  while (rankPending.load() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(5ms);
  }
  if (rankPending.load()) std::_Exit(5);
}

bool releaseAtTheVeryEnd = false;

void ReleaseAnswersAtTheVeryEnd() {
  if (releaseAtTheVeryEnd) ReleaseAnswersDuringExit();
}

// Registered while the test program starts, before the game's code and the
// libraries it uses have set anything up, so at exit it runs after all of
// their clean-up and destructors.
const int veryEndRegistered = std::atexit(ReleaseAnswersAtTheVeryEnd);

template <typename Run>
std::chrono::milliseconds TimeOf(Run run) {
  auto start = std::chrono::steady_clock::now();
  run();
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
}

TEST_F(QuitWhileWaitingTest, TheProgramEndsAtOnceWhileTheServerNeverAnswers) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto took = TimeOf([&] {
    EXPECT_EXIT(
        {
          SetDownloadTimeouts(60000, 60000);
          StartRequestsAgainstServer(root, LoopbackReply{"", 200, false, true});
          std::exit(0);
        },
        ::testing::ExitedWithCode(0), "^$");
  });
  // Waiting for the threads would take the whole minute of the time-outs.
  EXPECT_LT(took, 30s);
}

TEST_F(QuitWhileWaitingTest, ARequestThatFinishesWhileTheProgramEndsDoesNoHarm) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        ASSERT_EQ(veryEndRegistered, 0);
        releaseAtTheVeryEnd = true;
        StartRequestsAgainstServer(root, LoopbackReply{"37", 200, true});
        std::exit(rankPending.load() ? 0 : 4);
      },
      ::testing::ExitedWithCode(0), "^$");
}

}  // namespace
