/*
 * Lets parameterized tests run against either store kind: a name for each kind, a fresh database
 * for it, and every stored row read back straight from the database. For SQLite, a database is a
 * file path in the test's folder. For PostgreSQL, it is a new database in a cluster shared by the
 * process, named by a connection string.
 */
#include "server/test_databases.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <cstdlib>

#include "server/postgres_cluster.h"
#include "server/score_store.h"

std::string StoreKindName(const testing::TestParamInfo<StoreKind>& info) {
  return info.param == StoreKind::kSqlite ? "Sqlite" : "Postgres";
}

std::string NewTestDatabase(StoreKind kind, const TempDir& dir, std::string* whyNot) {
  // The path need not exist yet.
  if (kind == StoreKind::kSqlite) return dir.File("scores.db");
  // Shared fills *whyNot when it returns null; "" then tells the caller to skip the test.
  PostgresCluster* cluster = PostgresCluster::Shared(whyNot);
  return cluster ? cluster->NewDatabase() : "";
}

std::vector<std::pair<std::string, int>> AllStoredScores(const std::string& db) {
  std::vector<std::pair<std::string, int>> rows;
  const char* const sql = "SELECT name, score FROM scores";
  // The string decides which client library reads it: a PostgreSQL connection string, or otherwise
  // an SQLite file path.
  if (IsPostgresConnection(db)) {
    PGconn* conn = PQconnectdb(db.c_str());
    PGresult* result = PQexec(conn, sql);
    EXPECT_EQ(PQresultStatus(result), PGRES_TUPLES_OK) << PQerrorMessage(conn);
    for (int row = 0; row < PQntuples(result); ++row)
      rows.emplace_back(PQgetvalue(result, row, 0), std::atoi(PQgetvalue(result, row, 1)));
    PQclear(result);
    PQfinish(conn);
    return rows;
  }
  sqlite3* conn = nullptr;
  EXPECT_EQ(sqlite3_open_v2(db.c_str(), &conn, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* statement = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(conn, sql, -1, &statement, nullptr), SQLITE_OK) << sqlite3_errmsg(conn);
  while (sqlite3_step(statement) == SQLITE_ROW) {
    rows.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)),
                      sqlite3_column_int(statement, 1));
  }
  sqlite3_finalize(statement);
  sqlite3_close(conn);
  return rows;
}
