#include "server/sqlite_score_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sstream>
#include <string>

#include "server/server_test_support.h"

namespace {

std::string QueryText(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* statement = nullptr;
  std::string text;
  if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK &&
      sqlite3_step(statement) == SQLITE_ROW) {
    text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
  }
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return text;
}

TEST(SqliteScoreStore, KeepsScoresAndRanksAcrossReopening) {
  TempDir dir;
  const std::string path = dir.File("scores.db");
  {
    SqliteScoreStore store(path);
    EXPECT_EQ(store.PercentBelow("brinebash", 5), 0);
    for (int32_t score : {5, 10, 15, 20}) ASSERT_TRUE(store.Submit("brinebash", "p", score));
    EXPECT_EQ(store.PercentBelow("brinebash", 15), 50);
  }
  SqliteScoreStore reopened(path);
  EXPECT_EQ(reopened.CountScores("brinebash"), 4);
  EXPECT_EQ(reopened.PercentBelow("brinebash", 15), 50);
  EXPECT_EQ(reopened.PercentBelow("brinebash", 21), 100);
}

TEST(SqliteScoreStore, UsesWalModeAndStoresNameAndTime) {
  TempDir dir;
  const std::string path = dir.File("scores.db");
  const std::string name = "a&b=c #d%'\";--";
  {
    SqliteScoreStore store(path);
    ASSERT_TRUE(store.Submit("brinebash", name, 77));
  }
  EXPECT_EQ(QueryText(path, "PRAGMA journal_mode"), "wal");
  EXPECT_EQ(QueryText(path, "SELECT name FROM scores WHERE score = 77"), name);
  const long long time = std::stoll(QueryText(path, "SELECT submitted_at FROM scores"));
  EXPECT_NEAR(static_cast<double>(time), static_cast<double>(std::time(nullptr)), 60.0);
}

TEST(SqliteScoreStore, RefusesADatabaseThatAnotherStoreHolds) {
  TempDir dir;
  SqliteScoreStore first(dir.File("scores.db"));
  try {
    SqliteScoreStore second(dir.File("scores.db"));
    FAIL() << "a second store opened the same database";
  } catch (const StoreError& e) {
    EXPECT_NE(std::string(e.what()).find("another server"), std::string::npos) << e.what();
  }
  EXPECT_TRUE(first.Submit("brinebash", "still", 1));
}

TEST(SqliteScoreStore, RefusesAFileThatIsNoDatabase) {
  TempDir dir;
  const std::string path = dir.File("not.db");
  FILE* f = fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  fputs("this is not an SQLite database, just some text that is long enough to matter.....",
        f);
  fclose(f);
  EXPECT_THROW(SqliteScoreStore store(path), StoreError);
}

TEST(SqliteScoreStore, ImportsAllLinesOrNone) {
  TempDir dir;
  const std::string path = dir.File("scores.db");
  SqliteScoreStore store(path);
  std::istringstream good("10 first player\r\n\n20 second\n30 [Anonymous]\n");
  EXPECT_EQ(store.Import("brinebash", good), 3);
  EXPECT_EQ(store.CountScores("brinebash"), 3);
  EXPECT_EQ(store.PercentBelow("brinebash", 30), 66);

  for (const char* bad : {"40 ok\n50 fine\n0 zero\n", "40 ok\nnoscore\n", "40 ok\n40 \n",
                          "40 ok\n40 a name that is far too long\n"}) {
    std::istringstream lines(bad);
    try {
      store.Import("brinebash", lines);
      ADD_FAILURE() << "imported " << bad;
    } catch (const StoreError& e) {
      EXPECT_NE(std::string(e.what()).find("line "), std::string::npos) << e.what();
    }
    EXPECT_EQ(store.CountScores("brinebash"), 3) << bad;
  }
  // Submissions still work after a failed import.
  EXPECT_TRUE(store.Submit("brinebash", "after", 5));
  store.Close();
  SqliteScoreStore reopened(path);
  EXPECT_EQ(reopened.CountScores("brinebash"), 4);
}

}  // namespace
