// The game's own score client against the real server on loopback, with each
// kind of store: what the player submits is what the server stores, and the
// server's rank answer becomes the percentage the game shows.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "persistence/score_client.h"
#include "server/score_server.h"
#include "server/score_store.h"
#include "server/test_databases.h"
#include "server_test_support.h"

namespace {

template <typename Done>
bool WaitFor(Done done) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

class ClientRoundTripTest : public ::testing::TestWithParam<StoreKind> {
 protected:
  void SetUp() override {
    std::string whyNot;
    db = NewTestDatabase(GetParam(), dir, &whyNot);
    if (db.empty()) GTEST_SKIP() << whyNot;
    ResetScoreClient();
    store = OpenScoreStore(db);
    ServerOptions options;
    options.port = 0;
    options.rateLimit.count = 0;
    options.countUnverified = true;  // the client here sends the old submission
    server = std::make_unique<ScoreServer>(*store, options);
    std::string error;
    ASSERT_TRUE(server->Bind(&error)) << error;
    serving = std::thread([this] { server->Serve(); });
    std::string address = "http://127.0.0.1:" + std::to_string(server->Port());
    setenv("BRINEBASH_SCORE_SERVER", address.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", dir.path.c_str(), 1);
  }
  void TearDown() override {
    if (!server) return;
    server->Stop();
    if (serving.joinable()) serving.join();
    store->Close();
    unsetenv("BRINEBASH_SCORE_SERVER");
    unsetenv("XDG_RUNTIME_DIR");
    ResetScoreClient();
  }

  TempDir dir;
  std::string db;
  std::unique_ptr<ScoreStore> store;
  std::unique_ptr<ScoreServer> server;
  std::thread serving;
};

TEST_P(ClientRoundTripTest, SubmittedNameArrivesExactlyWithItsScore) {
  const std::vector<std::pair<std::string, int>> players = {
      {"Jo & Mo=#1", 42}, {"100% +plus", 7}, {"[Anonymous]", 2147483647}, {"  a+b %20 ", 9}};
  for (const auto& [name, score] : players)
    StartScoreSubmission(new SubmitScoreRecord{score, name});
  ASSERT_TRUE(WaitFor([] { return SubmissionsUnderWay() == 0; }));
  ASSERT_TRUE(WaitFor([&] { return store->CountScores("brinebash") == 4; }));
  server->Stop();
  serving.join();
  store->Close();

  // Read back from the database itself (the old submission's scores are
  // not verified games, so not on the board).
  std::vector<std::pair<std::string, int>> stored = AllStoredScores(db);
  std::sort(stored.begin(), stored.end());
  auto expected = players;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(stored, expected);
  // No answer files are left behind in the player's folder.
  EXPECT_EQ(std::system(("test -z \"$(ls -A " + dir.path + " | grep bnb_)\"").c_str()), 0);
}

TEST_P(ClientRoundTripTest, RankAnswerBecomesThePercentageShown) {
  for (int score : {10, 20, 30, 40})
    ASSERT_TRUE(store->Submit("brinebash", "crew", score));
  struct Case {
    int32_t score;
    int32_t percent;  // 100 minus the share of scores strictly below
  } cases[] = {{35, 25}, {41, 0}, {10, 100}, {0, 100}, {20, 75}};
  for (const Case& c : cases) {
    StartRankQuery(c.score);
    EXPECT_TRUE(rankPending.load());
    ASSERT_TRUE(WaitFor([] { return !rankPending.load(std::memory_order_acquire); }))
        << "no answer for " << c.score;
    EXPECT_EQ(rankPercent.load(), c.percent) << "score " << c.score;
  }
}

INSTANTIATE_TEST_SUITE_P(BothStores, ClientRoundTripTest, ::testing::ValuesIn(kBothStores),
                         StoreKindName);

}  // namespace
