/*
 * Tests BestScore: loading a best score stored as four little-endian bytes, recording game scores,
 * writing the file only for a new best, and submitting scores above zero over HTTP. Each test
 * starts in the fixture's fresh folders and points the score server at a LoopbackServer that
 * answers "ok" to every request. TearDown waits for running submissions to finish before it
 * destroys that server.
 */
#include "persistence/high_score.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <csignal>

#include "persistence/loopback_server.h"
#include "persistence/persistence_fixture.h"
#include "persistence/score_client.h"

namespace {

using namespace std::chrono_literals;

class HighScoreTest : public PersistenceTest {
 protected:
  void SetUp() override {
    PersistenceTest::SetUp();
    // The handler ignores the request line and answers every request with status 200 and the body
    // "ok".
    server = std::make_unique<LoopbackServer>([](const std::string&) { return LoopbackReply{"ok"}; });
    // SetEnv saves the fixture's unreachable address, so TearDown puts it back after the test.
    SetEnv("BRINEBASH_SCORE_SERVER", server->Address().c_str());
  }
  void TearDown() override {
    // Destroying the server closes its connections, so submissions still in flight must drain
    // first; ten seconds bounds the wait.
    EXPECT_TRUE(WaitUntil([] { return SubmissionsUnderWay() == 0; }, 10s));
    server.reset();
    PersistenceTest::TearDown();
  }

  // A game's score under the player's name.
  bool Record(int32_t score) { return best.Record(score, "Pat"); }

  std::unique_ptr<LoopbackServer> server;
  BestScore best;
};

TEST_F(HighScoreTest, MissingOrShortFilesGiveZero) {
  best.Load();
  EXPECT_EQ(best.value, 0);
  // Files of 0 to 3 bytes are all too short for a score, so each must load as 0 and not as part of
  // a value.
  for (size_t size = 0; size < 4; ++size) {
    WriteBytes(DataFile("hscore"), std::string(size, '\x7f'));
    best.Load();
    EXPECT_EQ(best.value, 0) << size << " bytes";
  }
}

TEST_F(HighScoreTest, AnyBestScoreLoadsUnchanged) {
  // The four bytes of 0x01020304 all differ, so a byte-order mistake would show, and INT32_MAX
  // checks the top byte.
  for (int32_t value : {0, 1, 0x01020304, INT32_MAX}) {
    WriteBytes(DataFile("hscore"), Le32(value));
    best.Load();
    EXPECT_EQ(best.value, value);
  }
}

TEST_F(HighScoreTest, FirstGameWritesItsScoreAndSubmitsIt) {
  best.Load();
  EXPECT_TRUE(Record(5));
  EXPECT_EQ(best.value, 5);
  EXPECT_EQ(ReadBytes(DataFile("hscore")), Le32(5));
  ASSERT_TRUE(server->WaitForRequests(1, 5s));
  EXPECT_EQ(server->RequestLines()[0], "GET /projects/hscore_submit.php?game=brinebash&n=Pat&s=5 HTTP/1.1");
}

TEST_F(HighScoreTest, TheLargestScoreSurvivesASaveAndALoad) {
  EXPECT_TRUE(Record(INT32_MAX));
  best = BestScore();
  best.Load();
  EXPECT_EQ(best.value, INT32_MAX);
}

TEST_F(HighScoreTest, ScoresNotAboveTheBestAreSubmittedButLeaveTheFile) {
  WriteBytes(DataFile("hscore"), Le32(7) + "tail");  // proves the file is left as it was
  best.Load();
  ASSERT_EQ(best.value, 7);
  // A score equal to the best is not a new best, so it returns false like a lower one.
  EXPECT_FALSE(Record(7));
  EXPECT_FALSE(Record(3));
  EXPECT_EQ(best.value, 7);
  EXPECT_EQ(ReadBytes(DataFile("hscore")), Le32(7) + "tail");
  ASSERT_TRUE(server->WaitForRequests(2, 5s));
  std::vector<std::string> submitted;
  for (const std::string& line : server->RequestLines()) submitted.push_back(QueryParameter(line, "s"));
  // The two submissions may reach the server in either order, so the scores are sorted before they
  // are compared.
  std::sort(submitted.begin(), submitted.end());
  EXPECT_EQ(submitted, (std::vector<std::string>{"3", "7"}));
}

TEST_F(HighScoreTest, ScoresOfZeroOrLessAreNeitherSubmittedNorBest) {
  EXPECT_FALSE(Record(0));
  EXPECT_FALSE(Record(-4));
  EXPECT_EQ(SubmissionsUnderWay(), 0);
  // An empty optional means the file was never created.
  EXPECT_FALSE(ReadBytes(DataFile("hscore")));
  // The one sender sends in order: the first request it makes is the score
  // after them, so neither of them went before it.
  EXPECT_TRUE(Record(3));
  ASSERT_TRUE(server->WaitForRequests(1, 5000ms));
  ASSERT_TRUE(WaitUntil([] { return SubmissionsUnderWay() == 0; }, 5000ms));
  std::vector<std::string> lines = server->RequestLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(QueryParameter(lines[0], "s"), "3");
}

TEST_F(HighScoreTest, ANewBestCountsEvenWhenItCannotBeWritten) {
  // A regular file stands where the data folder must go, so the write fails, but the best still
  // changes in memory and a second 12 is not above it.
  WriteBytes(root + "/blocked", "x");
  SetEnv("XDG_DATA_HOME", (root + "/blocked").c_str());
  EXPECT_TRUE(Record(12));
  EXPECT_EQ(best.value, 12);
  EXPECT_FALSE(Record(12));
}

TEST_F(HighScoreTest, AWriteThatFailsPartWayKeepsThePreviousBest) {
  ASSERT_TRUE(Record(9));
  struct rlimit old;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  // With a soft size limit of 2 bytes, writing a 4-byte score fails part way. Because SIGXFSZ is
  // ignored, the write returns an error instead of killing the process.
  small.rlim_cur = 2;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  bool newBest = Record(300);
  // The limit and handler are restored before any check, so a failing check cannot affect later
  // tests.
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_TRUE(newBest);
  EXPECT_EQ(best.value, 300);
  EXPECT_EQ(ReadBytes(DataFile("hscore")), Le32(9));
  // Only "hscore" may remain in the folder: the failed save must leave no partial file beside it.
  EXPECT_EQ(FilesIn(dataHome + "/Brinebash"), std::vector<std::string>{"hscore"});
}

}  // namespace
