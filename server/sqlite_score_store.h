#pragma once
// The scores of one machine: an SQLite database in WAL mode, plus the
// in-memory counts per score value that rank queries read.
//
// Submissions are written by one writer thread that commits everything waiting
// in one transaction (group commit) with full fsync, and a submission returns
// only once its transaction is durable. The database is held with an exclusive
// lock for the store's lifetime, so no other process can change it under the
// in-memory counts.
//
// A lock does not stop an operator from moving another file to the path or
// copying one over it. The store checkpoints its log itself, so the database
// file changes only when it says so, and it watches the path: once the file
// there is another one or was written by someone else, it stops using it, and
// its log goes with the file it belongs to or is set aside, never left to be
// applied to the new file at the next start.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <shared_mutex>
#include <string>
#include <thread>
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
  int32_t VerifiedPercentBelow(const std::string& game, int32_t score) const override;
  int64_t CountScores(const std::string& game) const override;
  std::vector<TopScore> Top(const std::string& game, int64_t since, int limit) override;
  int64_t Import(const std::string& game, std::istream& lines) override;
  VerifiedOutcome SubmitVerified(const std::string& game, const VerifiedGame& played) override;
  TicketRecord PresentGame(const std::string& ticketId, const std::string& digest,
                           int64_t receivedAt) override;
  VerifiedOutcome RefuseGame(const std::string& ticketId, const std::string& reason) override;
  std::optional<std::string> ReplayOf(int64_t id) override;
  void KeepNameBestReplaysWithin(int64_t bytes) override { nameBestReplayBytes = bytes; }
  // Commits what is waiting, stops the writer and closes the database.
  void Close() override;
  bool FileIntact() const override { return !fileLost; }
  std::optional<std::string> HealthProblem() override;
  Moderated Moderate(ModerationAction action, const std::string& target) override;
  std::vector<HiddenEntry> ListHidden() override;
  bool NameHidden(const std::string& name) const override;
  void RecordAdminAction(const std::string& line) override;
  void Backup(const std::string& path) override;

 private:
  void Execute(const char* sql);
  // Adds what a database made before verified games lacks.
  void Upgrade();
  // Drops the replays no board or name's best holds any more.
  bool DropOldReplays(const std::string& game, int64_t now);
  sqlite3_stmt* Prepare(const char* sql);
  void LoadCounts();
  void LoadHiddenNames();
  // Throws StoreError unless the database is open and still the file at the path.
  void CheckUsable();
  bool CommitBatch(const std::vector<const PendingScore*>& batch);
  // After a commit: moves the log into the database file once it is long.
  void CheckpointWhenLong();
  // Whether the path still holds the file as the store last wrote it; once
  // not, lets go of it for good. Called with dbMutex held.
  bool StillAtPath();
  void LetGo(bool sameFile);
  void Watch();

  // What the path showed when the store last wrote the database file: its
  // identity, and its time and size, which change only by our checkpoints.
  struct Mark {
    uint64_t device = 0, inode = 0, size = 0;
    int64_t modifiedSeconds = 0, modifiedNanoseconds = 0;
    bool operator==(const Mark&) const = default;
  };
  static bool Read(const std::string& file, Mark& mark);

  const std::string path;
  Mark mark;
  Mark logMark;  // the log file beside it, which is ours as long as this matches
  int logFrames = 0;  // pages in the log since its last checkpoint
  std::atomic<bool> fileLost{false};

  sqlite3* db = nullptr;
  sqlite3_stmt* insert = nullptr;
  std::mutex dbMutex;  // the writer and Import take turns on the connection

  GameCounts counts;
  GameCounts verifiedCounts;
  std::atomic<int64_t> nameBestReplayBytes{kNameBestReplayBytes};
  mutable std::shared_mutex hiddenMutex;
  std::set<std::string> hiddenNames;  // folded, as in the hidden_names table

  std::unique_ptr<GroupCommit> writer;  // made once the database is open

  std::mutex watchMutex;
  std::condition_variable watchWake;
  bool stopWatching = false;
  std::thread watcher;  // looks at the path between submissions too
};
