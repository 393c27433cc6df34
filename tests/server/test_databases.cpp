#include "server/test_databases.h"

#include "server/postgres_cluster.h"

std::string StoreKindName(const testing::TestParamInfo<StoreKind>& info) {
  return info.param == StoreKind::kSqlite ? "Sqlite" : "Postgres";
}

std::string NewTestDatabase(StoreKind kind, const TempDir& dir, std::string* whyNot) {
  if (kind == StoreKind::kSqlite) return dir.File("scores.db");
  PostgresCluster* cluster = PostgresCluster::Shared(whyNot);
  return cluster ? cluster->NewDatabase() : "";
}
