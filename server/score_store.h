#pragma once
// The stored scores: an SQLite database in WAL mode, plus the in-memory counts
// per score value that rank queries read.
//
// Submissions are written by one writer thread that commits everything waiting
// in one transaction (group commit) with full fsync, and a submission returns
// only once its transaction is durable. The database is held with an exclusive
// lock for the store's lifetime, so no other process can change it under the
// in-memory counts.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <istream>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "server/score_counts.h"

struct sqlite3;
struct sqlite3_stmt;

struct StoreError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class ScoreStore {
 public:
  // Opens or creates the database file and loads the counts; throws StoreError
  // when the file cannot be opened, set up or locked.
  explicit ScoreStore(const std::string& path);
  ~ScoreStore();
  ScoreStore(const ScoreStore&) = delete;
  ScoreStore& operator=(const ScoreStore&) = delete;

  // Stores one score with the name and the current time, and returns once it
  // is committed; false when the database refused it or the store is closing.
  bool Submit(const std::string& game, const std::string& name, int32_t score);

  // The whole percentage of the game's stored scores strictly below the score.
  int32_t PercentBelow(const std::string& game, int32_t score) const;
  int64_t CountScores(const std::string& game) const;

  // Adds "SCORE NAME" lines (the name is the rest of the line) for the game in
  // one transaction. All or nothing: on the first bad line nothing is stored and
  // StoreError names the line.
  int64_t Import(const std::string& game, std::istream& lines);

  // Commits what is waiting, stops the writer and closes the database. Called by
  // the destructor too.
  void Close();

  // False once the database file was found deleted or replaced under the
  // store: from then on every submission is refused, since what it stores
  // would not be found at the path.
  bool FileIntact() const { return !fileLost; }

 private:
  struct Pending;

  void Execute(const char* sql);
  sqlite3_stmt* Prepare(const char* sql);
  void LoadCounts();
  void WriterLoop();
  bool CommitBatch(const std::vector<Pending*>& batch);
  bool StillAtPath();

  const std::string path;
  uint64_t device = 0;  // of the open database file, to notice it being replaced
  uint64_t inode = 0;
  std::atomic<bool> fileLost{false};

  sqlite3* db = nullptr;
  sqlite3_stmt* insert = nullptr;
  std::mutex dbMutex;  // the writer and Import take turns on the connection

  mutable std::shared_mutex countsMutex;
  std::map<std::string, ScoreCounts, std::less<>> counts;

  std::mutex queueMutex;
  std::condition_variable queueReady;
  std::vector<Pending*> queue;
  bool closing = false;
  std::thread writer;
};
