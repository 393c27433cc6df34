#pragma once
// Both kinds of score store for tests that must hold for each: a new SQLite
// file, or a new database in the test process's PostgreSQL cluster.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "server/server_test_support.h"

enum class StoreKind { kSqlite, kPostgres };

inline const StoreKind kBothStores[] = {StoreKind::kSqlite, StoreKind::kPostgres};

// For INSTANTIATE_TEST_SUITE_P: "Sqlite" or "Postgres".
std::string StoreKindName(const testing::TestParamInfo<StoreKind>& info);

// The --db value of a new, empty database, or "" with the reason in *whyNot
// when PostgreSQL cannot be had.
std::string NewTestDatabase(StoreKind kind, const TempDir& dir, std::string* whyNot);

// Every stored score, verified or not, as (name, score), read from the
// database itself (a closed SQLite file, or PostgreSQL).
std::vector<std::pair<std::string, int>> AllStoredScores(const std::string& db);
