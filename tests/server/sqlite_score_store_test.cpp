/*
 * Checks the SQLite store against the file it writes, which is read back through a separate
 * read-only connection: WAL journal mode, names and submit times stored as given, a second store
 * on the same file refused, and a file that is not a database refused. QueryText returns the first
 * column of the first row, or "" when there is none.
 */
#include "server/sqlite_score_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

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

// The name mixes quotes, a semicolon and query-string characters, and must come back byte for
// byte. The store is closed by its scope before the file is queried, and submitted_at must lie
// within 60 seconds of now.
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

// The second store must throw StoreError mentioning another server, and the first must keep
// accepting submissions afterwards.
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
  // The text is long enough that SQLite reads it as a file header and rejects it.
  EXPECT_THROW(SqliteScoreStore store(path), StoreError);
}

}  // namespace
