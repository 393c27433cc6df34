#include "persistence/score_client.h"

#include <gtest/gtest.h>

#include <chrono>

#include "persistence/loopback_server.h"
#include "persistence/persistence_fixture.h"
#include "persistence/url_download.h"

namespace {

using namespace std::chrono_literals;

bool NothingUnderWay() { return RankQueriesUnderWay() == 0 && SubmissionsUnderWay() == 0; }

// Starts a call and answers how long the caller was held up.
template <typename Call>
std::chrono::milliseconds TimeOf(Call call) {
  auto start = std::chrono::steady_clock::now();
  call();
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
}

class ScoreClientTest : public PersistenceTest {
 protected:
  void TearDown() override {
    server.reset();  // closes held connections so the threads end
    EXPECT_TRUE(WaitUntil(NothingUnderWay, 10s));
    PersistenceTest::TearDown();
  }

  void Serve(LoopbackServer::Handler handler) {
    server = std::make_unique<LoopbackServer>(std::move(handler));
    SetEnv("BRINEBASH_SCORE_SERVER", server->Address().c_str());
  }

  std::unique_ptr<LoopbackServer> server;
};

TEST_F(ScoreClientTest, ASubmissionSendsTheVeryNameAndTheScore) {
  Serve([](const std::string&) { return LoopbackReply{"thanks"}; });
  const std::string name = "A&s=1 #%+B";
  StartScoreSubmission(new SubmitScoreRecord{42, name});
  ASSERT_TRUE(server->WaitForRequests(1, 5s));
  std::string line = server->RequestLines()[0];
  EXPECT_EQ(line, "GET /projects/hscore_submit.php?game=brinebash&n=A%26s%3D1%20%23%25%2BB&s=42 HTTP/1.1");
  EXPECT_EQ(QueryParameter(line, "n"), name);
  EXPECT_EQ(QueryParameter(line, "s"), "42");
  EXPECT_EQ(QueryParameter(line, "game"), "brinebash");
  ASSERT_TRUE(WaitUntil(NothingUnderWay, 5s));
  EXPECT_TRUE(FilesIn(runtimeDir).empty());  // the answer file is gone
}

TEST_F(ScoreClientTest, ARankQueryAsksForTheScoreAndStoresThePercentage) {
  // The answer waits until the pending query has been seen: a loopback
  // answer may otherwise come before the check.
  Serve([](const std::string&) {
    LoopbackReply reply{"37<html><body>Rank</body></html>"};
    reply.holdUntilRelease = true;
    return reply;
  });
  StartRankQuery(1234);
  EXPECT_TRUE(rankPending.load());
  server->Release();
  ASSERT_TRUE(WaitUntil([] { return !rankPending.load(std::memory_order_acquire); }, 5s));
  EXPECT_EQ(rankPercent.load(std::memory_order_acquire), 63);
  EXPECT_EQ(server->RequestLines(), std::vector<std::string>{
                                        "GET /projects/hscore_getrank.php?game=brinebash&score=1234 HTTP/1.1"});
  ASSERT_TRUE(WaitUntil(NothingUnderWay, 5s));
  EXPECT_TRUE(FilesIn(runtimeDir).empty());
}

// Only a whole answer with status 200 that begins with 0 to 100 is a rank.
TEST_F(ScoreClientTest, RankAnswersFromTheServer) {
  struct Case {
    const char* what;
    LoopbackReply reply;
    std::optional<int32_t> percent;  // nothing: the query stays pending
  };
  LoopbackReply cut{"37"};
  cut.cutAfter = 1;  // "3", then nothing until the time-out
  const Case cases[] = {
      {"0", {"0"}, 100},
      {"100", {"100"}, 0},
      {"37 and markup", {"37<html></html>"}, 63},
      {"101", {"101"}, std::nullopt},
      {"250", {"250"}, std::nullopt},
      {"10^20", {"100000000000000000000"}, std::nullopt},
      {"-5", {"-5"}, std::nullopt},
      {"not a number", {"not a number"}, std::nullopt},
      {"empty", {""}, std::nullopt},
      {"an error page", {"5", 404}, std::nullopt},
      {"a server error", {"5", 500}, std::nullopt},
      {"a redirect", {"12", 302}, std::nullopt},
      {"cut off by the time-out", cut, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetScoreClient();
    SetDownloadTimeouts(1000, 1000);
    rankPercent = 77;
    Serve([&](const std::string&) { return c.reply; });
    StartRankQuery(10);
    ASSERT_TRUE(server->WaitForRequests(1, 5s));
    ASSERT_TRUE(WaitUntil(NothingUnderWay, 5s));
    EXPECT_EQ(rankPending.load(), !c.percent.has_value());
    EXPECT_EQ(rankPercent.load(), c.percent.value_or(77));
    server.reset();
  }
}

TEST_F(ScoreClientTest, AnUnreachableServerLeavesTheRankPendingWithoutHoldingTheCaller) {
  SetEnv("BRINEBASH_SCORE_SERVER", UnreachableAddress().c_str());
  EXPECT_LT(TimeOf([] {
              StartRankQuery(8);
              StartScoreSubmission(new SubmitScoreRecord{8, "Pat"});
            }),
            1000ms);
  ASSERT_TRUE(WaitUntil(NothingUnderWay, 5s));
  EXPECT_TRUE(rankPending.load());
  EXPECT_EQ(rankPercent.load(), kNoRankYet);
  EXPECT_TRUE(FilesIn(runtimeDir).empty());
}

TEST_F(ScoreClientTest, ASilentServerTimesOutAndLeavesTheRankPending) {
  Serve([](const std::string&) { return LoopbackReply{"", 200, false, true}; });
  SetDownloadTimeouts(2000, 2000);
  EXPECT_LT(TimeOf([] { StartRankQuery(8); }), 1000ms);
  ASSERT_TRUE(server->WaitForRequests(1, 5s));

  // The answer is kept in memory: nothing waits in a folder, so nothing can
  // be left behind when the program ends during the wait.
  EXPECT_TRUE(FilesIn(runtimeDir).empty());
  EXPECT_TRUE(rankPending.load());

  // The time-out ends the thread although the server still holds the line.
  ASSERT_TRUE(WaitUntil(NothingUnderWay, 5s));
  EXPECT_TRUE(rankPending.load());
  EXPECT_EQ(rankPercent.load(), kNoRankYet);
  EXPECT_TRUE(FilesIn(runtimeDir).empty());
}

// The statistics page asks for best score 5 against a slow server, then a
// game over asks for the new best 50.
TEST_F(ScoreClientTest, ALateAnswerToAnOlderQueryIsIgnored) {
  Serve([](const std::string& line) {
    if (QueryParameter(line, "score") == "5") return LoopbackReply{"10", 200, true};
    return LoopbackReply{"30"};
  });
  StartRankQuery(5);
  ASSERT_TRUE(server->WaitForRequests(1, 5s));
  StartRankQuery(50);
  ASSERT_TRUE(WaitUntil([] { return !rankPending.load(std::memory_order_acquire); }, 5s));
  EXPECT_EQ(rankPercent.load(std::memory_order_acquire), 70);

  server->Release();
  ASSERT_TRUE(WaitUntil(NothingUnderWay, 5s));
  EXPECT_FALSE(rankPending.load());
  EXPECT_EQ(rankPercent.load(), 70);
}

TEST_F(ScoreClientTest, AnOlderAnswerDoesNotClearANewerPendingQuery) {
  Serve([](const std::string& line) {
    if (QueryParameter(line, "score") == "5") return LoopbackReply{"10", 200, false, false, 300ms};
    return LoopbackReply{"30", 200, true};
  });
  StartRankQuery(5);
  ASSERT_TRUE(server->WaitForRequests(1, 5s));
  StartRankQuery(50);
  ASSERT_TRUE(server->WaitForRequests(2, 5s));
  ASSERT_TRUE(WaitUntil([] { return RankQueriesUnderWay() == 1; }, 5s));  // the older one is done
  EXPECT_TRUE(rankPending.load());
  EXPECT_EQ(rankPercent.load(), kNoRankYet);

  server->Release();
  ASSERT_TRUE(WaitUntil([] { return !rankPending.load(std::memory_order_acquire); }, 5s));
  EXPECT_EQ(rankPercent.load(std::memory_order_acquire), 70);
}

TEST_F(ScoreClientTest, RankQueriesStayBoundedAndTheNewestIsAnswered) {
  static_assert(kMaxRankLines == 2);
  Serve([](const std::string& line) {
    return LoopbackReply{QueryParameter(line, "score"), 200, true};  // v = score
  });
  // Two queries wait on a slow server, each on a line of its own ...
  StartRankQuery(1);
  ASSERT_TRUE(server->WaitForRequests(1, 5s));
  StartRankQuery(2);
  ASSERT_TRUE(server->WaitForRequests(2, 5s));
  // ... and opening the statistics page again and again starts no more.
  for (int32_t score = 3; score <= 30; ++score) StartRankQuery(score);
  EXPECT_EQ(RankQueriesUnderWay(), 2);
  EXPECT_TRUE(rankPending.load());

  // The first line done takes on the newest query; the ones between are
  // never asked.
  server->Release();
  ASSERT_TRUE(WaitUntil(NothingUnderWay, 5s));
  EXPECT_FALSE(rankPending.load());
  EXPECT_EQ(rankPercent.load(), 70);  // 100 - 30
  std::vector<std::string> lines = server->RequestLines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(QueryParameter(lines[2], "score"), "30");
}

// Games over in quick succession against a slow server: one sender takes
// the scores one after another, in order, and no second sender starts.
TEST_F(ScoreClientTest, SubmissionsGoThroughOneSenderInOrder) {
  Serve([](const std::string&) { return LoopbackReply{"ok", 200, true}; });
  for (int32_t score = 1; score <= 5; ++score) StartScoreSubmission(new SubmitScoreRecord{score, "Pat"});
  ASSERT_TRUE(server->WaitForRequests(1, 5s));
  EXPECT_EQ(SubmissionsUnderWay(), 1);
  // The sender has taken the first on; the others wait their turn.
  EXPECT_EQ(WaitingSubmissions(), 4u);
  EXPECT_EQ(server->RequestLines().size(), 1u);

  server->Release();
  ASSERT_TRUE(server->WaitForRequests(5, 5s));
  ASSERT_TRUE(WaitUntil(NothingUnderWay, 5s));
  std::vector<std::string> scores;
  for (const std::string& line : server->RequestLines()) scores.push_back(QueryParameter(line, "s"));
  EXPECT_EQ(scores, (std::vector<std::string>{"1", "2", "3", "4", "5"}));
}

TEST_F(ScoreClientTest, ADeadServerCannotMakeTheQueueGrow) {
  Serve([](const std::string&) { return LoopbackReply{"ok", 200, true}; });
  StartScoreSubmission(new SubmitScoreRecord{1, "Pat"});
  ASSERT_TRUE(server->WaitForRequests(1, 5s));  // taken on by the sender
  ::testing::internal::CaptureStderr();
  for (int32_t score = 2; score <= 2 + int32_t(kMaxWaitingSubmissions) + 2; ++score) {
    StartScoreSubmission(new SubmitScoreRecord{score, "Pat"});
  }
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "brinebash: the score server is not keeping up: a score was not submitted\n");

  server->Release();
  ASSERT_TRUE(server->WaitForRequests(1 + kMaxWaitingSubmissions, 5s));
  ASSERT_TRUE(WaitUntil(NothingUnderWay, 5s));
  std::vector<std::string> lines = server->RequestLines();
  ASSERT_EQ(lines.size(), 1 + kMaxWaitingSubmissions);
  EXPECT_EQ(QueryParameter(lines.back(), "s"), std::to_string(1 + kMaxWaitingSubmissions));
}

}  // namespace
