// The PostgreSQL store on its own: its schema, several servers sharing one
// database, and the database going away and coming back.

#include "server/postgres_score_store.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "server/postgres_cluster.h"
#include "server/server_test_support.h"

namespace {

class PostgresStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string whyNot;
    cluster = PostgresCluster::Shared(&whyNot);
    if (!cluster) GTEST_SKIP() << whyNot;
    db = cluster->NewDatabase();
  }

  // Runs one statement on the database; the first value of its answer.
  std::string Sql(const std::string& sql) {
    PGconn* conn = PQconnectdb(db.c_str());
    PGresult* result = PQexec(conn, sql.c_str());
    EXPECT_TRUE(PQresultStatus(result) == PGRES_TUPLES_OK ||
                PQresultStatus(result) == PGRES_COMMAND_OK)
        << sql << ": " << PQerrorMessage(conn);
    const std::string value = PQntuples(result) > 0 ? PQgetvalue(result, 0, 0) : "";
    PQclear(result);
    PQfinish(conn);
    return value;
  }

  PostgresCluster* cluster = nullptr;
  std::string db;
};

template <typename Done>
bool WaitFor(Done done, int seconds = 20) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

TEST_F(PostgresStoreTest, SchemaIsMadeOnceAndANewerOneIsRefused) {
  { PostgresScoreStore first(db); }
  { PostgresScoreStore again(db); }
  EXPECT_EQ(Sql("SELECT string_agg(version::text, ',' ORDER BY version) FROM brinebash_schema"), "1,2,3,4,5");
  Sql("UPDATE brinebash_schema SET version = 6 WHERE version = 5");
  try {
    PostgresScoreStore newer(db);
    FAIL() << "a store opened a database of a newer schema";
  } catch (const StoreError& e) {
    EXPECT_NE(std::string(e.what()).find("schema 6"), std::string::npos) << e.what();
  }
}

TEST_F(PostgresStoreTest, ServersSharingTheDatabaseCountEachOthersScores) {
  PostgresScoreStore one(db), two(db);
  // Four writers, two on each server, so that transactions of both servers
  // interleave; every score must be counted once by each.
  std::map<int32_t, int> submitted;
  std::vector<std::thread> writers;
  for (int w = 0; w < 4; ++w) {
    writers.emplace_back([&, w] {
      PostgresScoreStore& store = w % 2 ? one : two;
      // Built by appending: GCC 12 gives a false -Wrestrict warning for a
      // literal plus a temporary string in release builds.
      std::string name = "w";
      name += std::to_string(w);
      for (int i = 0; i < 50; ++i) {
        EXPECT_TRUE(store.Submit("brinebash", name, 1 + (w * 50 + i) % 37));
      }
    });
  }
  for (std::thread& writer : writers) writer.join();
  for (int w = 0; w < 4; ++w)
    for (int i = 0; i < 50; ++i) ++submitted[1 + (w * 50 + i) % 37];

  ASSERT_TRUE(WaitFor([&] {
    return one.CountScores("brinebash") == 200 && two.CountScores("brinebash") == 200;
  })) << one.CountScores("brinebash") << " and " << two.CountScores("brinebash");
  int below = 0;
  for (const auto& [score, n] : submitted) {
    EXPECT_EQ(one.PercentBelow("brinebash", score), below * 100 / 200) << score;
    EXPECT_EQ(two.PercentBelow("brinebash", score), below * 100 / 200) << score;
    below += n;
  }
  // A server started later loads what is there.
  PostgresScoreStore late(db);
  EXPECT_EQ(late.CountScores("brinebash"), 200);
}

TEST_F(PostgresStoreTest, OutageFailsSubmissionsKeepsRanksAndRecovers) {
  PostgresScoreStore store(db), other(db);
  for (int32_t score : {10, 20, 30, 40}) ASSERT_TRUE(store.Submit("brinebash", "before", score));

  ASSERT_TRUE(cluster->Stop());
  EXPECT_FALSE(store.Submit("brinebash", "during", 50));
  EXPECT_EQ(store.PercentBelow("brinebash", 35), 75);
  EXPECT_THROW(store.Top("brinebash", 0, 10), StoreError);
  ASSERT_TRUE(cluster->Start());

  // Every connection comes back without help: writing, verified games,
  // following, reading.
  EXPECT_TRUE(store.Submit("brinebash", "after", 60));
  EXPECT_TRUE(SubmitVerifiedScore(store, "verified after", 70));
  EXPECT_EQ(store.Top("brinebash", 0, 1).at(0).name, "verified after");
  EXPECT_TRUE(WaitFor([&] { return other.CountScores("brinebash") == 6; }))
      << other.CountScores("brinebash");
  EXPECT_EQ(Sql("SELECT count(*) FROM scores WHERE name = 'during'"), "0");
}

}  // namespace
