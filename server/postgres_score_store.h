#pragma once
// The scores of several servers sharing one PostgreSQL database.
//
// Every server keeps counts per score value in memory, as the SQLite store
// does, so a rank query never touches the database. The counts follow the
// scores table by its ids: each server reads the rows after the last id it
// has counted a few times a second, and right after each of its own commits.
// Writers take one advisory lock per transaction, so ids become visible in
// ascending order and reading "after the last id" misses nothing.
//
// Submissions are written by one writer thread that stores everything waiting
// in one transaction (group commit); a submission returns true only once
// PostgreSQL has committed it. While the database cannot be reached,
// submissions fail, ranks come from the counts held, and every connection is
// opened again once the database is back. A database that does not answer
// within the deadline counts as one that cannot be reached.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <shared_mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/pg_connection.h"
#include "server/game_counts.h"
#include "server/group_commit.h"
#include "server/score_store.h"

class PostgresScoreStore : public ScoreStore {
 public:
  // Connects, creates or checks the schema and loads the counts; throws
  // StoreError with one line naming what failed. `seconds`: how long
  // PostgreSQL has to connect or answer a statement while serving.
  explicit PostgresScoreStore(const std::string& conninfo, double seconds = 3);
  ~PostgresScoreStore() override;
  PostgresScoreStore(const PostgresScoreStore&) = delete;
  PostgresScoreStore& operator=(const PostgresScoreStore&) = delete;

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
  void Close() override;
  void StopWaitingAfter(double seconds) override;
  std::optional<std::string> HealthProblem() override;
  Moderated Moderate(ModerationAction action, const std::string& target) override;
  std::vector<HiddenEntry> ListHidden() override;
  bool NameHidden(const std::string& name) const override;
  void RecordAdminAction(const std::string& line) override;

  // The schema this server writes; a database with a newer one is refused.
  static constexpr int kSchemaVersion = 5;

 private:
  void CreateSchema();
  // Counts every shown row afresh, and reads the hidden names; throws
  // StoreError when the database cannot be read.
  void LoadCounts(PgConnection& conn);
  // After the operator changed what is hidden, on any server: counts again.
  void FollowModeration();
  bool CommitBatch(const std::vector<const PendingScore*>& batch);
  void ReportWriting(bool ok, const std::string& error);
  // Counts the rows committed after the last one counted; false when the
  // database could not be read.
  bool CatchUp(PgConnection& conn);
  void FollowLoop();

  // Every wait on PostgreSQL ends once this passes (steady seconds).
  std::atomic<double> giveUpAt;
  PgConnection writeConn, followConn, readConn, verifiedConn;
  std::mutex readMutex;      // Top, ReplayOf and Import take turns on readConn
  std::mutex verifiedMutex;  // verified games take turns on verifiedConn
  PgConnection healthConn;   // the health check's own, so that it never waits behind the others
  std::mutex healthMutex;
  std::mutex catchUpMutex;  // one catch-up at a time, and lastCounted with it
  int64_t lastCounted = 0;  // highest id in the counts
  int64_t lastAdminAction = 0;  // the newest admin action the counts follow, with lastCounted
  mutable std::shared_mutex hiddenMutex;
  std::set<std::string> hiddenNames;  // folded

  GameCounts counts;
  GameCounts verifiedCounts;
  std::atomic<int64_t> nameBestReplayBytes{kNameBestReplayBytes};

  bool writing = true;  // the last batch was stored (the writer's own)
  std::unique_ptr<GroupCommit> writer;  // made once the schema is there

  std::mutex followMutex;
  std::condition_variable followWake;
  bool stopFollowing = false;
  std::thread follower;
};
