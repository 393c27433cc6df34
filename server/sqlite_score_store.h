#pragma once
// The scores of one machine: an SQLite database in WAL mode, plus the
// in-memory counts per score value that rank queries read.
//
// Submissions are written by one writer thread that commits everything waiting
// in one transaction (group commit) with full fsync, and a submission returns
// only once its transaction is durable. The database is held with an exclusive
// lock for the store's lifetime, so no other process can change it under the
// in-memory counts.

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <vector>

#include "server/group_commit.h"
#include "server/game_counts.h"
#include "server/score_store.h"

struct sqlite3;
struct sqlite3_stmt;

class SqliteScoreStore : public ScoreStore {
 public:
  // Opens or creates the database file and loads the counts; throws StoreError
  // when the file cannot be opened, set up or locked.
  explicit SqliteScoreStore(const std::string& path);
  ~SqliteScoreStore() override;
  SqliteScoreStore(const SqliteScoreStore&) = delete;
  SqliteScoreStore& operator=(const SqliteScoreStore&) = delete;

  bool Submit(const std::string& game, const std::string& name, int32_t score) override;
  int32_t PercentBelow(const std::string& game, int32_t score) const override;
  int64_t CountScores(const std::string& game) const override;
  std::vector<TopScore> Top(const std::string& game, int64_t since, int limit) override;
  int64_t Import(const std::string& game, std::istream& lines) override;
  // Commits what is waiting, stops the writer and closes the database.
  void Close() override;
  bool FileIntact() const override { return !fileLost; }

 private:
  void Execute(const char* sql);
  sqlite3_stmt* Prepare(const char* sql);
  void LoadCounts();
  bool CommitBatch(const std::vector<const PendingScore*>& batch);
  bool StillAtPath();

  const std::string path;
  uint64_t device = 0;  // of the open database file, to notice it being replaced
  uint64_t inode = 0;
  std::atomic<bool> fileLost{false};

  sqlite3* db = nullptr;
  sqlite3_stmt* insert = nullptr;
  std::mutex dbMutex;  // the writer and Import take turns on the connection

  GameCounts counts;

  std::unique_ptr<GroupCommit> writer;  // made once the database is open
};
