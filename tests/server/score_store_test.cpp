// What every score store does, run against each: SQLite and PostgreSQL.

#include "server/score_store.h"

#include <gtest/gtest.h>

#include <ctime>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

#include "server/server_test_support.h"
#include "server/test_databases.h"

namespace {

class ScoreStoreTest : public ::testing::TestWithParam<StoreKind> {
 protected:
  void SetUp() override {
    std::string whyNot;
    db = NewTestDatabase(GetParam(), dir, &whyNot);
    if (db.empty()) GTEST_SKIP() << whyNot;
    store = OpenScoreStore(db);
  }

  TempDir dir;
  std::string db;
  std::unique_ptr<ScoreStore> store;
};

std::string Rows(const std::vector<TopScore>& top) {
  std::string text;
  for (const TopScore& row : top) text += row.name + "=" + std::to_string(row.score) + " ";
  return text;
}

TEST_P(ScoreStoreTest, RanksAndBestScoresSurviveReopening) {
  EXPECT_EQ(store->PercentBelow("brinebash", 5), 0);
  EXPECT_TRUE(store->Top("brinebash", 0, 100).empty());
  const int64_t before = std::time(nullptr);
  // Verified games, and scores of the old submission (not on the board).
  for (auto [name, score] : {std::pair{"ann", 20}, {"bob", 5}, {"cy", 20}, {"di", 15}, {"ed", 10}}) {
    if (name[0] == 'b' || name[0] == 'e') {
      ASSERT_TRUE(store->Submit("brinebash", name, score));
    } else {
      ASSERT_TRUE(SubmitVerifiedScore(*store, name, score));
    }
  }
  EXPECT_EQ(store->PercentBelow("brinebash", 15), 40);
  EXPECT_EQ(store->VerifiedPercentBelow("brinebash", 20), 33);
  EXPECT_EQ(store->VerifiedPercentBelow("brinebash", 15), 0);
  EXPECT_EQ(store->CountScores("brinebash"), 5);
  EXPECT_EQ(store->CountScores("other"), 0);
  // Best first; of equal scores the earlier one first.
  EXPECT_EQ(Rows(store->Top("brinebash", 0, 100)), "ann=20 cy=20 di=15 ");
  EXPECT_EQ(Rows(store->Top("brinebash", 0, 2)), "ann=20 cy=20 ");
  EXPECT_EQ(Rows(store->Top("brinebash", before + 3600, 100)), "");
  const std::vector<TopScore> recent = store->Top("brinebash", before, 1);
  ASSERT_EQ(recent.size(), 1u);
  EXPECT_NEAR(static_cast<double>(recent[0].submittedAt), static_cast<double>(before), 60.0);
  EXPECT_TRUE(store->Top("other", 0, 100).empty());

  store->Close();
  store.reset();
  store = OpenScoreStore(db);
  EXPECT_EQ(store->CountScores("brinebash"), 5);
  EXPECT_EQ(store->PercentBelow("brinebash", 15), 40);
  EXPECT_EQ(store->PercentBelow("brinebash", 21), 100);
  EXPECT_EQ(store->VerifiedPercentBelow("brinebash", 20), 33);
  EXPECT_EQ(Rows(store->Top("brinebash", 0, 3)), "ann=20 cy=20 di=15 ");
}

TEST_P(ScoreStoreTest, AVerifiedGameIsStoredOnceWithItsReplay) {
  const VerifiedGame game{"ann", 30, "0123456789abcdef0123456789abcdef", std::string("BBR\0\xff\x01", 6)};
  EXPECT_EQ(store->SubmitVerified("brinebash", game), VerifiedOutcome::Stored);
  VerifiedGame again = game;
  again.name = "bob";
  EXPECT_EQ(store->SubmitVerified("brinebash", again), VerifiedOutcome::AlreadyUploaded);
  const std::vector<TopScore> top = store->Top("brinebash", 0, 10);
  ASSERT_EQ(Rows(top), "ann=30 ");
  EXPECT_EQ(store->ReplayOf(top[0].id), game.replay);
  EXPECT_EQ(store->ReplayOf(top[0].id + 1), std::nullopt);
  EXPECT_EQ(store->CountScores("brinebash"), 1);
}

TEST_P(ScoreStoreTest, ReplaysOffTheBoardsAndNotANamesBestAreDropped) {
  // One name, 200 games of rising scores: the first 100 fall off the board
  // and none is the name's best.
  for (int score = 1; score <= 2 * kKeptBoardReplays; ++score) {
    ASSERT_TRUE(SubmitVerifiedScore(*store, "same", score));
  }
  ASSERT_EQ(kRetentionEvery, kKeptBoardReplays);
  EXPECT_EQ(store->ReplayOf(1), std::nullopt) << "the first game's replay";
  EXPECT_EQ(store->ReplayOf(kKeptBoardReplays), std::nullopt);
  EXPECT_NE(store->ReplayOf(kKeptBoardReplays + 1), std::nullopt);
  EXPECT_EQ(store->ReplayOf(store->Top("brinebash", 0, 1).at(0).id), "replay of same 200");
}

TEST_P(ScoreStoreTest, TheCountTowardsDroppingReplaysSurvivesReopening) {
  // 150 games, then 50 after reopening: the drop is due at the 200th.
  for (int score = 1; score <= 2 * kKeptBoardReplays; ++score) {
    if (score == kKeptBoardReplays + kRetentionEvery / 2 + 1) {
      EXPECT_NE(store->ReplayOf(1), std::nullopt) << "dropped before it was due";
      store->Close();
      store = OpenScoreStore(db);
    }
    ASSERT_TRUE(SubmitVerifiedScore(*store, "same", score));
  }
  EXPECT_EQ(store->ReplayOf(1), std::nullopt) << "the first game's replay";
  EXPECT_NE(store->ReplayOf(kKeptBoardReplays + 1), std::nullopt);
}

TEST_P(ScoreStoreTest, NamesBestsOffTheBoardsKeepTheirReplaysWithinTheirRoom) {
  // Names' bests that no board holds: of equal scores, the later one first.
  const std::pair<const char*, int> bests[] = {{"n10", 10}, {"n20", 20}, {"n30", 30},
                                               {"n40", 40}, {"n50", 50}, {"m30", 30}};
  for (const auto& [name, score] : bests) ASSERT_TRUE(SubmitVerifiedScore(*store, name, score));
  // Room for the three best of them: n50, n40 and the later 30, m30.
  store->KeepNameBestReplaysWithin(3 * std::string("replay of n50 50").size());
  // Then the boards fill with someone else's games; the drop comes with the 200th game.
  for (int i = 0; i < 2 * kRetentionEvery - 6; ++i) ASSERT_TRUE(SubmitVerifiedScore(*store, "top", 1000 + i));
  const std::set<std::string> kept = {"n50", "n40", "m30"};
  for (size_t i = 0; i < std::size(bests); ++i) {
    const int64_t id = static_cast<int64_t>(i) + 1;  // stored first, in this order
    EXPECT_EQ(store->ReplayOf(id).has_value(), kept.count(bests[i].first) == 1) << bests[i].first;
  }
  EXPECT_NE(store->ReplayOf(store->Top("brinebash", 0, 1).at(0).id), std::nullopt);
}

TEST_P(ScoreStoreTest, ImportsAllLinesOrNone) {
  std::istringstream good("10 first player\r\n\n20 second\n30 [Anonymous]\n40 back\\slash\n");
  EXPECT_EQ(store->Import("brinebash", good), 4);
  EXPECT_EQ(store->CountScores("brinebash"), 4);
  EXPECT_EQ(store->PercentBelow("brinebash", 30), 50);
  // Imported scores were never replayed: ranked, but not on the board.
  EXPECT_EQ(Rows(store->Top("brinebash", 0, 2)), "");

  for (const char* bad : {"40 ok\n50 fine\n0 zero\n", "40 ok\nnoscore\n", "40 ok\n40 \n",
                          "40 ok\n40 a name that is far too long\n"}) {
    std::istringstream lines(bad);
    try {
      store->Import("brinebash", lines);
      ADD_FAILURE() << "imported " << bad;
    } catch (const StoreError& e) {
      EXPECT_NE(std::string(e.what()).find("line "), std::string::npos) << e.what();
    }
    EXPECT_EQ(store->CountScores("brinebash"), 4) << bad;
  }
  // Submissions still work after a failed import.
  EXPECT_TRUE(store->Submit("brinebash", "after", 5));
  store->Close();
  store = OpenScoreStore(db);
  EXPECT_EQ(store->CountScores("brinebash"), 5);
}

INSTANTIATE_TEST_SUITE_P(BothStores, ScoreStoreTest, ::testing::ValuesIn(kBothStores),
                         StoreKindName);

}  // namespace
