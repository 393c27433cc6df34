/*
 * Keeps scores in an SQLite file and answers rank, board, replay and moderation queries from it.
 * The constructor opens the file in exclusive-locking WAL mode, creates or upgrades the tables and
 * loads per-game score counts into memory. It then starts a GroupCommit writer for plain scores
 * and a watcher thread. Verified uploads take two steps: PresentGame records a ticket with verdict
 * 0, then SubmitVerified stores the game or RefuseGame records 422. Most operations take dbMutex
 * and call StillAtPath; once the file at the path differs from the one opened, fileLost stays set
 * and those operations refuse.
 */
#include "server/sqlite_score_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "server/line_output.h"

namespace {

// The rows the boards, ranks and replays show: neither hidden themselves nor
// under a hidden name.
#define SHOWN_ROWS "hidden = 0 AND lower(trim(name)) NOT IN (SELECT folded FROM hidden_names)"

// Each statement is IF NOT EXISTS or OR IGNORE, so running this at every start leaves an existing
// database as it is. The CHECK keeps replay_retention at the one row seeded here. The primary key
// on used_tickets is what makes a second insert of a ticket fail with SQLITE_CONSTRAINT in
// SubmitVerified.
const char* const kSchema =
    "CREATE TABLE IF NOT EXISTS scores ("
    "  id INTEGER PRIMARY KEY,"
    "  game TEXT NOT NULL,"
    "  name TEXT NOT NULL,"
    "  score INTEGER NOT NULL,"
    "  submitted_at INTEGER NOT NULL"  // seconds since 1970-01-01 UTC
    ");"
    "CREATE INDEX IF NOT EXISTS scores_by_game_score ON scores (game, score);"
    // The ids of the tickets whose games are stored, kept while the tickets
    // could still be used, so a game is stored once.
    "CREATE TABLE IF NOT EXISTS used_tickets ("
    "  id TEXT PRIMARY KEY,"
    "  used_at INTEGER NOT NULL"
    ");"
    "CREATE INDEX IF NOT EXISTS scores_by_name ON scores (game, name, score);"
    "CREATE TABLE IF NOT EXISTS replays ("
    "  score_id INTEGER PRIMARY KEY,"
    "  bytes BLOB NOT NULL"
    ");"
    // Verified games stored since replays were last dropped.
    "CREATE TABLE IF NOT EXISTS replay_retention ("
    "  id INTEGER PRIMARY KEY CHECK (id = 1),"
    "  stored_since INTEGER NOT NULL"
    ");"
    "INSERT OR IGNORE INTO replay_retention (id, stored_since) VALUES (1, 0);";

// A null handle means SQLite could not even allocate the connection, so there is no connection to
// ask for a message.
std::string ErrorText(sqlite3* db, const std::string& what) {
  return what + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
}

void Report(const std::string& problem) { StandardError().Write("brinebash-scored: " + problem); }

// Pages the log may hold before they are moved into the database file, as
// SQLite's own automatic checkpoints do.
constexpr int kCheckpointFrames = 1000;
// How often the path is looked at while no submission comes.
constexpr auto kWatchInterval = std::chrono::milliseconds(250);

// Why a database file cannot be used, in the words of its folder and file, or
// nothing when they look fine. `code` is SQLite's primary result code.
std::string WhyUnusable(const std::string& path, int code, bool openedReadOnly) {
  // Checks go from the folder inwards, so the first thing wrong is the one named: a missing folder
  // before a bad file, and a non-database before permissions. Access is tested with AT_EACCESS,
  // using the effective ids the server runs with. An empty result tells the constructor to rethrow
  // SQLite's own error.
  const std::filesystem::path file(path);
  const std::string folder = file.has_parent_path() ? file.parent_path().string() : ".";
  struct stat info;
  if (stat(folder.c_str(), &info) != 0) {
    return errno == ENOENT ? "the folder " + folder + " does not exist"
                           : "the folder " + folder + " cannot be reached: " + std::strerror(errno);
  }
  if (!S_ISDIR(info.st_mode)) return folder + " is not a folder";
  const bool exists = stat(path.c_str(), &info) == 0;
  if (exists && S_ISDIR(info.st_mode)) return "it is a folder";
  if (code == SQLITE_NOTADB) return "the file is not an SQLite database";
  if (exists && faccessat(AT_FDCWD, path.c_str(), R_OK, AT_EACCESS) != 0) {
    return "the file cannot be read";
  }
  // A file SQLite opened read-only counts as read-only even when the access check passes.
  if (openedReadOnly || (exists && faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0)) {
    return "the file is read-only";
  }
  if (faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
    return "the folder " + folder +
           " is read-only, and the database needs to create its journal files there";
  }
  return "";
}

}  // namespace

SqliteScoreStore::SqliteScoreStore(const std::string& path) : path(path) {
  // sqlite3_open_v2 can hand back a handle even when it fails, which is why the catch below closes
  // db whatever happened.
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
  const bool opened = sqlite3_open_v2(path.c_str(), &db, flags, nullptr) == SQLITE_OK;
  try {
    if (!opened) throw StoreError(ErrorText(db, "cannot open the database " + path));
    // Replaces SQLite's automatic checkpoints: the store makes its own, after
    // checking that the file at the path is still the one it writes.
    sqlite3_wal_hook(
        db,
        [](void* store, sqlite3*, const char*, int frames) {
          // After each commit SQLite passes the log's length in frames, which CheckpointWhenLong
          // compares with kCheckpointFrames.
          static_cast<SqliteScoreStore*>(store)->logFrames = frames;
          return SQLITE_OK;
        },
        this);
    // Exclusive locking first, so that entering WAL mode needs no shared
    // memory file and the lock below is kept until the store closes.
    Execute("PRAGMA locking_mode=EXCLUSIVE");
    sqlite3_stmt* mode = Prepare("PRAGMA journal_mode=WAL");
    const bool wal = sqlite3_step(mode) == SQLITE_ROW &&
                     std::string(reinterpret_cast<const char*>(sqlite3_column_text(mode, 0))) ==
                         "wal";
    sqlite3_finalize(mode);
    if (!wal) throw StoreError("cannot switch the database " + path + " to WAL mode");
    // Every commit reaches the disk before its submission is answered.
    Execute("PRAGMA synchronous=FULL");
    // Room for the score index of a few million rows, so inserts at random
    // places in it do not read pages back from disk.
    Execute("PRAGMA cache_size=-65536");
    Execute("BEGIN EXCLUSIVE; COMMIT;");  // takes the lock now and keeps it
    // The schema comes before Upgrade, which alters its tables. insert is prepared after both, so
    // it compiles against the final columns, and LoadCounts reads hidden_names, which Upgrade
    // creates.
    Execute(kSchema);
    Upgrade();
    LoadHiddenNames();
    insert = Prepare("INSERT INTO scores (game, name, score, submitted_at) VALUES (?1, ?2, ?3, ?4)");
    LoadCounts();
    // The file now holds the lock; remember which file it is, and its log.
    if (!Read(path, mark)) throw StoreError("cannot find the database " + path);
    // The log file may not exist yet; then Read returns false and leaves logMark as it was, which
    // is not treated as an error.
    Read(path + "-wal", logMark);
  } catch (const StoreError&) {
    // The extended code masked to its low byte is the primary code that WhyUnusable expects. Both
    // it and the read-only flag are read before db is closed.
    const int code = db ? sqlite3_extended_errcode(db) & 0xff : SQLITE_CANTOPEN;
    const bool readOnly = db && sqlite3_db_readonly(db, "main") == 1;
    sqlite3_finalize(insert);
    insert = nullptr;
    sqlite3_close(db);
    db = nullptr;
    if (code == SQLITE_BUSY) {
      throw StoreError("the database " + path + " is locked (is another server using it?)");
    }
    const std::string why = WhyUnusable(path, code, readOnly);
    if (!why.empty()) throw StoreError("cannot open the database " + path + ": " + why);
    // When no clearer reason is found, the original StoreError goes up unchanged.
    throw;
  }
  // These start only after the database is fully open, so neither the writer nor the watcher ever
  // sees a half-made store.
  writer = std::make_unique<GroupCommit>([this](const auto& batch) { return CommitBatch(batch); });
  watcher = std::thread([this] { Watch(); });
}

SqliteScoreStore::~SqliteScoreStore() { Close(); }

// sqlite3_exec runs each statement of a multi-statement string in turn, which kSchema and Upgrade
// rely on. The first failure stops it and throws with SQLite's message.
void SqliteScoreStore::Execute(const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
    const std::string text = std::string(sql) + ": " + (message ? message : "failed");
    sqlite3_free(message);
    throw StoreError(text);
  }
}

void SqliteScoreStore::Upgrade() {
  sqlite3_stmt* columns = Prepare("SELECT COUNT(*) FROM pragma_table_info('scores') WHERE name = 'verified'");
  const bool has = sqlite3_step(columns) == SQLITE_ROW && sqlite3_column_int(columns, 0) > 0;
  sqlite3_finalize(columns);
  if (!has) Execute("ALTER TABLE scores ADD COLUMN verified INTEGER NOT NULL DEFAULT 0");
  // Moderation: a hidden game keeps the time it was hidden (0: shown); a
  // hidden name hides every game under it; each admin command is kept.
  sqlite3_stmt* hiddenColumn =
      Prepare("SELECT COUNT(*) FROM pragma_table_info('scores') WHERE name = 'hidden'");
  const bool hasHidden = sqlite3_step(hiddenColumn) == SQLITE_ROW && sqlite3_column_int(hiddenColumn, 0) > 0;
  sqlite3_finalize(hiddenColumn);
  if (!hasHidden) Execute("ALTER TABLE scores ADD COLUMN hidden INTEGER NOT NULL DEFAULT 0");
  Execute(
      "CREATE TABLE IF NOT EXISTS hidden_names (folded TEXT PRIMARY KEY, hidden_at INTEGER NOT NULL);"
      "CREATE TABLE IF NOT EXISTS admin_actions (id INTEGER PRIMARY KEY, at INTEGER NOT NULL,"
      " action TEXT NOT NULL);");
  // A ticket's record: what came on it first, and its first verdict. Rows
  // from before are verdicts with no digest, which no upload matches.
  sqlite3_stmt* ticketColumns =
      Prepare("SELECT COUNT(*) FROM pragma_table_info('used_tickets') WHERE name = 'digest'");
  const bool hasDigest = sqlite3_step(ticketColumns) == SQLITE_ROW && sqlite3_column_int(ticketColumns, 0) > 0;
  sqlite3_finalize(ticketColumns);
  // The four ticket columns are added together, so the digest column alone tells whether all of
  // them are there.
  if (!hasDigest) {
    Execute("ALTER TABLE used_tickets ADD COLUMN digest TEXT;"
            "ALTER TABLE used_tickets ADD COLUMN verdict INTEGER NOT NULL DEFAULT 200;"
            "ALTER TABLE used_tickets ADD COLUMN score INTEGER;"
            "ALTER TABLE used_tickets ADD COLUMN reason TEXT;");
  }
}

// The caller owns the returned statement and must finalize it. On failure nothing is returned and
// StoreError is thrown.
sqlite3_stmt* SqliteScoreStore::Prepare(const char* sql) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
    throw StoreError(ErrorText(db, std::string("cannot prepare ") + sql));
  }
  return statement;
}

// Rebuilds both in-memory count maps from the shown rows. Grouping by verified can split a game's
// score into two rows: with 3 unverified and 2 verified rows at score 50, fresh gets 3 then 2 for
// 5, and freshVerified gets 2. The maps are replaced only after the whole read succeeds, so a
// failed read keeps the old counts.
void SqliteScoreStore::LoadCounts() {
  GameCounts::Map fresh, freshVerified;
  sqlite3_stmt* groups =
      Prepare("SELECT game, score, COUNT(*), verified FROM scores WHERE " SHOWN_ROWS
              " GROUP BY game, score, verified");
  int rc;
  while ((rc = sqlite3_step(groups)) == SQLITE_ROW) {
    const auto* game = reinterpret_cast<const char*>(sqlite3_column_text(groups, 0));
    const int64_t score = sqlite3_column_int64(groups, 1);
    const int64_t n = sqlite3_column_int64(groups, 2);
    // Rows written by hand with a score out of range are kept but not ranked.
    if (!game || score < 0 || score > INT32_MAX) continue;
    fresh[game].Add(static_cast<int32_t>(score), n);
    if (sqlite3_column_int(groups, 3) != 0) freshVerified[game].Add(static_cast<int32_t>(score), n);
  }
  sqlite3_finalize(groups);
  if (rc != SQLITE_DONE) throw StoreError(ErrorText(db, "cannot read the stored scores"));
  counts.ReplaceAll(std::move(fresh));
  verifiedCounts.ReplaceAll(std::move(freshVerified));
}

// Without a writer the score is refused; otherwise the writer's answer is returned, and its
// batches reach the database through CommitBatch.
bool SqliteScoreStore::Submit(const std::string& game, const std::string& name, int32_t score) {
  return writer && writer->Submit(game, name, score);
}

// Device and inode identify the file, while size and modification time show whether its contents
// changed.
bool SqliteScoreStore::Read(const std::string& file, Mark& mark) {
  struct stat info;
  if (stat(file.c_str(), &info) != 0) return false;
  mark = {static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino),
          static_cast<uint64_t>(info.st_size), static_cast<int64_t>(info.st_mtim.tv_sec),
          static_cast<int64_t>(info.st_mtim.tv_nsec)};
  return true;
}

// fileLost is sticky: once set, every call returns false without looking. With no database open it
// reports true, leaving the closed case to the caller. In WAL mode commits write the log rather
// than the file, and CheckpointWhenLong re-reads mark after each of its checkpoints, so any other
// change in size or time means the file was changed from outside. The same device and inode with
// other contents is taken as an overwrite in place.
bool SqliteScoreStore::StillAtPath() {
  if (fileLost) return false;
  if (!db) return true;
  Mark now;
  const bool found = Read(path, now);
  if (found && now == mark) return true;
  fileLost = true;
  LetGo(found && now.device == mark.device && now.inode == mark.inode);
  return false;
}

// The file at the path is not the one the store wrote: the log must never meet
// that file. A file moved away or deleted takes the log's pages in (it is the
// file they belong to, wherever it is now); a file overwritten in place holds
// someone else's pages, so the log is set aside unapplied.
void SqliteScoreStore::LetGo(bool sameFile) {
  // No checkpoint at close either: in place, it would write into the new file.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  // The log is only touched when it is the one seen at start, so a log belonging to another
  // database is left alone.
  const std::string log = path + "-wal";
  Mark atLog;
  const bool logOurs = logMark.inode != 0 && Read(log, atLog) &&
                       atLog.device == logMark.device && atLog.inode == logMark.inode;
  // Only a file that was moved away or deleted gets the TRUNCATE checkpoint. It writes into the
  // file the connection still holds open, not into whatever now sits at the path.
  const bool taken =
      !sameFile && sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr,
                                             nullptr) == SQLITE_OK;
  std::string logFate;
  if (taken) {
    if (logOurs) unlink(log.c_str());
    logFate = "its log was moved into the old file";
  } else if (logOurs) {
    const std::string aside = log + ".set-aside-" + std::to_string(std::time(nullptr));
    logFate = rename(log.c_str(), aside.c_str()) == 0
                  ? "its log was set aside as " + aside + ", never to be applied to another file"
                  : "its log could not be set aside (" + std::string(std::strerror(errno)) +
                        "): remove " + log + " before the next start";
  } else {
    logFate = "its log was already gone from beside it";
  }
  Report("the database file " + path +
         (sameFile ? " was overwritten" : " was deleted or replaced") +
         " while the server ran: scores stored before are not in the file now at that path, " +
         logFate + ", and every submission is refused until the server is restarted");
}

// Wakes every kWatchInterval, or at once when Close sets stopWatching, and checks the path under
// dbMutex so it cannot interleave with an operation. It ends after the first lost file, since
// fileLost keeps every later check false. dbMutex is taken while watchMutex is held, so nothing
// may take watchMutex while holding dbMutex.
void SqliteScoreStore::Watch() {
  std::unique_lock<std::mutex> lock(watchMutex);
  while (!watchWake.wait_for(lock, kWatchInterval, [this] { return stopWatching; })) {
    std::lock_guard<std::mutex> dbLock(dbMutex);
    if (!StillAtPath()) return;
  }
}

// Inserts the whole batch in one transaction, so one failing row rolls back all of them and the
// batch is refused. SQLITE_STATIC binds point into the pending scores without copying, so each
// row's strings must live until its step; the bindings are cleared after each row.
bool SqliteScoreStore::CommitBatch(const std::vector<const PendingScore*>& batch) {
  std::lock_guard<std::mutex> lock(dbMutex);
  if (!StillAtPath()) return false;
  if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
    Report(ErrorText(db, "cannot begin a transaction"));
    return false;
  }
  bool ok = true;
  for (const PendingScore* p : batch) {
    sqlite3_bind_text(insert, 1, p->game.data(), static_cast<int>(p->game.size()), SQLITE_STATIC);
    sqlite3_bind_text(insert, 2, p->name.data(), static_cast<int>(p->name.size()), SQLITE_STATIC);
    sqlite3_bind_int(insert, 3, p->score);
    sqlite3_bind_int64(insert, 4, p->time);
    ok = sqlite3_step(insert) == SQLITE_DONE;
    sqlite3_reset(insert);
    sqlite3_clear_bindings(insert);
    if (!ok) break;
  }
  if (ok) ok = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
  if (!ok) {
    Report(ErrorText(db, "cannot store scores"));
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
  }
  // Committed to the file the store holds; acknowledged only if that is still
  // the file at the path.
  if (!StillAtPath()) return false;
  // Counted while the connection is still held, so that an import reloading
  // the counts never sees this batch twice or not at all.
  for (const PendingScore* p : batch) counts.Add(p->game, p->score);
  CheckpointWhenLong();
  return true;
}

void SqliteScoreStore::CheckpointWhenLong() {
  // logFrames is set by the WAL hook after each commit. With a limit of 1000, a log of 999 frames
  // waits for a later commit. PASSIVE does not wait for other connections, so it may copy only
  // part of the log.
  if (logFrames < kCheckpointFrames || !StillAtPath()) return;
  const bool moved = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr,
                                               nullptr) == SQLITE_OK;
  // The checkpoint wrote the file whether or not it finished: one that failed
  // half way (a full disk) leaves some of the log's pages in the file, which
  // is harmless since the log still holds them all and the next checkpoint
  // writes them again. Either way the file at the path is still ours.
  Read(path, mark);
  if (moved) logFrames = 0;  // else tried again after the next commit
}

// Stores a verified game in one transaction: it drops expired ticket records, marks the ticket,
// inserts the score and its replay, raises the retention count and sometimes drops old replays. rc
// carries the last step's result, so each stage runs only while every earlier one ended in
// SQLITE_DONE, and any failure rolls all of them back.
VerifiedOutcome SqliteScoreStore::SubmitVerified(const std::string& game, const VerifiedGame& played) {
  std::lock_guard<std::mutex> lock(dbMutex);
  if (!db || !StillAtPath()) return VerifiedOutcome::Failed;
  if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
    Report(ErrorText(db, "cannot begin a transaction"));
    return VerifiedOutcome::Failed;
  }
  const int64_t now = static_cast<int64_t>(std::time(nullptr));
  auto step = [this](sqlite3_stmt* statement) {
    const int rc = sqlite3_step(statement);
    sqlite3_finalize(statement);
    return rc;
  };
  sqlite3_stmt* forget = Prepare("DELETE FROM used_tickets WHERE used_at < ?1");
  // Records older than kTicketRecordSeconds go first, so an expired ticket's id can be recorded
  // again below.
  sqlite3_bind_int64(forget, 1, now - kTicketRecordSeconds);
  int rc = step(forget);
  // The ticket's verdict: on the record its upload made, or on a new one; a
  // ticket with a verdict already stores nothing.
  if (rc == SQLITE_DONE) {
    sqlite3_stmt* judge = Prepare("UPDATE used_tickets SET verdict = 200, score = ?2 WHERE id = ?1 AND verdict = 0");
    sqlite3_bind_text(judge, 1, played.ticketId.data(), static_cast<int>(played.ticketId.size()), SQLITE_STATIC);
    sqlite3_bind_int(judge, 2, played.score);
    rc = step(judge);
  }
  // No row changed means the ticket had no record, or had one that was already judged. In the
  // second case the insert hits the primary key, and SQLITE_CONSTRAINT reports the game as already
  // uploaded. sqlite3_changes still refers to the update, which was finalized just before.
  if (rc == SQLITE_DONE && sqlite3_changes(db) == 0) {
    sqlite3_stmt* use = Prepare(
        "INSERT INTO used_tickets (id, used_at, digest, verdict, score) VALUES (?1, ?2, ?3, 200, ?4)");
    sqlite3_bind_text(use, 1, played.ticketId.data(), static_cast<int>(played.ticketId.size()), SQLITE_STATIC);
    sqlite3_bind_int64(use, 2, now);
    sqlite3_bind_text(use, 3, played.digest.data(), static_cast<int>(played.digest.size()), SQLITE_STATIC);
    sqlite3_bind_int(use, 4, played.score);
    rc = step(use);
  }
  if (rc == SQLITE_CONSTRAINT) {
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return VerifiedOutcome::AlreadyUploaded;
  }
  if (rc == SQLITE_DONE) {
    sqlite3_stmt* score = Prepare(
        "INSERT INTO scores (game, name, score, submitted_at, verified) VALUES (?1, ?2, ?3, ?4, 1)");
    sqlite3_bind_text(score, 1, game.data(), static_cast<int>(game.size()), SQLITE_STATIC);
    sqlite3_bind_text(score, 2, played.name.data(), static_cast<int>(played.name.size()), SQLITE_STATIC);
    sqlite3_bind_int(score, 3, played.score);
    sqlite3_bind_int64(score, 4, now);
    rc = step(score);
  }
  if (rc == SQLITE_DONE) {
    sqlite3_stmt* replay = Prepare("INSERT INTO replays (score_id, bytes) VALUES (?1, ?2)");
    // The replay's key is the rowid of the score just inserted, so nothing may insert between
    // these two statements.
    sqlite3_bind_int64(replay, 1, sqlite3_last_insert_rowid(db));
    sqlite3_bind_blob(replay, 2, played.replay.data(), static_cast<int>(played.replay.size()), SQLITE_STATIC);
    rc = step(replay);
  }
  if (rc == SQLITE_DONE) {
    sqlite3_stmt* count = Prepare(
        "UPDATE replay_retention SET stored_since = stored_since + 1 RETURNING stored_since");
    rc = sqlite3_step(count);
    // RETURNING yields the new count as a row, and the statement is stepped once more to reach
    // SQLITE_DONE. When the count reaches kRetentionEvery, replays are pruned and the count
    // restarts at 0. If pruning fails, the game is rolled back together with it.
    const bool due = rc == SQLITE_ROW && sqlite3_column_int64(count, 0) >= kRetentionEvery;
    if (rc == SQLITE_ROW) rc = sqlite3_step(count);
    sqlite3_finalize(count);
    if (rc == SQLITE_DONE && due) {
      rc = DropOldReplays(game, now) ? step(Prepare("UPDATE replay_retention SET stored_since = 0"))
                                     : SQLITE_ERROR;
    }
  }
  if (rc == SQLITE_DONE) {
    rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK ? SQLITE_DONE : SQLITE_ERROR;
  }
  if (rc != SQLITE_DONE) {
    Report(ErrorText(db, "cannot store a verified game"));
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return VerifiedOutcome::Failed;
  }
  // The game is committed, but it is reported as stored only if the file at the path is still this
  // one; then both count maps gain the score.
  if (!StillAtPath()) return VerifiedOutcome::Failed;
  counts.Add(game, played.score);
  verifiedCounts.Add(game, played.score);
  CheckpointWhenLong();
  return VerifiedOutcome::Stored;
}

// Keeps the replays of the game's best kKeptBoardReplays verified scores of all time and of the
// last kWeekSeconds. It also keeps each name's best score off those boards while the running total
// of replay bytes, best first, stays within nameBestReplayBytes. With a limit of 100 and sizes 40,
// 50 and 30, the totals are 40, 90 and 120, so the first two are kept. Every replay outside that
// kept set is deleted.
bool SqliteScoreStore::DropOldReplays(const std::string& game, int64_t now) {
  sqlite3_stmt* drop = Prepare(
      "WITH ranked AS (SELECT id, score,"
      "   ROW_NUMBER() OVER (ORDER BY score DESC, id) AS place,"
      "   ROW_NUMBER() OVER (PARTITION BY name ORDER BY score DESC, id) AS placeOfName"
      "   FROM scores WHERE game = ?1 AND verified = 1),"
      " board AS (SELECT id FROM ranked WHERE place <= ?3"
      "   UNION SELECT id FROM (SELECT id FROM scores WHERE game = ?1 AND verified = 1"
      "   AND submitted_at >= ?2 ORDER BY score DESC, id LIMIT ?3)),"
      // Names' bests off the boards, highest first and the newest of equal
      // ones first, with the bytes of those before them and their own.
      " bests AS (SELECT ranked.id, SUM(LENGTH(replays.bytes)) OVER ("
      "   ORDER BY ranked.score DESC, ranked.id DESC) AS room"
      "   FROM ranked JOIN replays ON replays.score_id = ranked.id"
      "   WHERE ranked.placeOfName = 1 AND ranked.id NOT IN (SELECT id FROM board))"
      " DELETE FROM replays WHERE score_id NOT IN ("
      "  SELECT id FROM board UNION SELECT id FROM bests WHERE room <= ?4)");
  sqlite3_bind_text(drop, 1, game.data(), static_cast<int>(game.size()), SQLITE_STATIC);
  sqlite3_bind_int64(drop, 2, now - kWeekSeconds);
  sqlite3_bind_int(drop, 3, kKeptBoardReplays);
  sqlite3_bind_int64(drop, 4, nameBestReplayBytes);
  const bool ok = sqlite3_step(drop) == SQLITE_DONE;
  sqlite3_finalize(drop);
  return ok;
}

// Returns the ticket's record, writing it first when needed. A record with a verdict, another
// digest, or an equal or earlier time is returned as stored. Otherwise a new undecided row is
// written, or for the same game seen earlier only its time moves back: stored 120, same digest and
// received 100 gives 100.
TicketRecord SqliteScoreStore::PresentGame(const std::string& ticketId, const std::string& digest,
                                           int64_t receivedAt) {
  std::lock_guard<std::mutex> lock(dbMutex);
  if (!db) throw StoreError("the store is closed");
  if (!StillAtPath()) throw StoreError("the database file was deleted, replaced or overwritten");
  sqlite3_stmt* select = Prepare("SELECT digest, used_at, verdict, score, reason FROM used_tickets WHERE id = ?1");
  sqlite3_bind_text(select, 1, ticketId.data(), static_cast<int>(ticketId.size()), SQLITE_STATIC);
  const int rc = sqlite3_step(select);
  // This is what a ticket not seen before returns: this upload's digest and time, with verdict 0
  // for undecided.
  TicketRecord record{digest, receivedAt, 0, 0, ""};
  if (rc == SQLITE_ROW) {
    auto text = [select](int column) -> std::string {
      const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(select, column));
      return value ? value : "";
    };
    record = {text(0), sqlite3_column_int64(select, 1), sqlite3_column_int(select, 2),
              sqlite3_column_int(select, 3), text(4)};
  }
  sqlite3_finalize(select);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) throw StoreError(ErrorText(db, "cannot read the used tickets"));
  if (rc == SQLITE_ROW && (record.verdict != 0 || record.digest != digest || record.receivedAt <= receivedAt)) {
    return record;
  }
  // A new record, or the same game known from earlier than the record says.
  sqlite3_stmt* write = Prepare(
      "INSERT INTO used_tickets (id, used_at, digest, verdict) VALUES (?1, ?2, ?3, 0) "
      "ON CONFLICT (id) DO UPDATE SET used_at = excluded.used_at");
  sqlite3_bind_text(write, 1, ticketId.data(), static_cast<int>(ticketId.size()), SQLITE_STATIC);
  sqlite3_bind_int64(write, 2, receivedAt);
  sqlite3_bind_text(write, 3, digest.data(), static_cast<int>(digest.size()), SQLITE_STATIC);
  const bool written = sqlite3_step(write) == SQLITE_DONE;
  sqlite3_finalize(write);
  if (!written) throw StoreError(ErrorText(db, "cannot record an upload's ticket"));
  if (!StillAtPath()) throw StoreError("the database file was deleted, replaced or overwritten");
  CheckpointWhenLong();
  record.receivedAt = receivedAt;
  return record;
}

// Only an undecided record becomes 422. Zero changed rows, whether the ticket was already judged
// or never presented, is reported as AlreadyUploaded.
VerifiedOutcome SqliteScoreStore::RefuseGame(const std::string& ticketId, const std::string& reason) {
  std::lock_guard<std::mutex> lock(dbMutex);
  if (!db || !StillAtPath()) return VerifiedOutcome::Failed;
  sqlite3_stmt* judge =
      Prepare("UPDATE used_tickets SET verdict = 422, reason = ?2 WHERE id = ?1 AND verdict = 0");
  sqlite3_bind_text(judge, 1, ticketId.data(), static_cast<int>(ticketId.size()), SQLITE_STATIC);
  sqlite3_bind_text(judge, 2, reason.data(), static_cast<int>(reason.size()), SQLITE_STATIC);
  const bool done = sqlite3_step(judge) == SQLITE_DONE;
  sqlite3_finalize(judge);
  if (!done) {
    Report(ErrorText(db, "cannot record a refused game"));
    return VerifiedOutcome::Failed;
  }
  if (sqlite3_changes(db) == 0) return VerifiedOutcome::AlreadyUploaded;
  if (!StillAtPath()) return VerifiedOutcome::Failed;
  CheckpointWhenLong();
  return VerifiedOutcome::Stored;
}

// Returns nothing both when no replay exists and when its score or its name is hidden. An empty
// blob comes back as a null pointer, which is read here as an empty string.
std::optional<std::string> SqliteScoreStore::ReplayOf(int64_t id) {
  std::lock_guard<std::mutex> lock(dbMutex);
  if (!db) throw StoreError("the store is closed");
  if (!StillAtPath()) throw StoreError("the database file was deleted, replaced or overwritten");
  sqlite3_stmt* select = Prepare(
      "SELECT bytes FROM replays JOIN scores ON scores.id = replays.score_id WHERE score_id = ?1 AND " SHOWN_ROWS);
  sqlite3_bind_int64(select, 1, id);
  std::optional<std::string> bytes;
  const int rc = sqlite3_step(select);
  if (rc == SQLITE_ROW) {
    const auto* data = static_cast<const char*>(sqlite3_column_blob(select, 0));
    bytes = std::string(data ? data : "", static_cast<size_t>(sqlite3_column_bytes(select, 0)));
  }
  sqlite3_finalize(select);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) throw StoreError(ErrorText(db, "cannot read a replay"));
  return bytes;
}

// The rank queries read only the in-memory counts and take no dbMutex. counts holds every shown
// row, verified or not.
int32_t SqliteScoreStore::PercentBelow(const std::string& game, int32_t score) const {
  return counts.PercentBelow(game, score);
}

int32_t SqliteScoreStore::VerifiedPercentBelow(const std::string& game, int32_t score) const {
  return verifiedCounts.PercentBelow(game, score);
}

int64_t SqliteScoreStore::CountScores(const std::string& game) const {
  return counts.Total(game);
}

// Returns verified, shown rows since the given time, best first, with equal scores ordered by the
// lower id.
std::vector<TopScore> SqliteScoreStore::Top(const std::string& game, int64_t since, int limit) {
  std::lock_guard<std::mutex> lock(dbMutex);
  if (!db) throw StoreError("the store is closed");
  if (!StillAtPath()) throw StoreError("the database file was deleted, replaced or overwritten");
  sqlite3_stmt* select = Prepare(
      "SELECT name, score, submitted_at, id FROM scores WHERE game = ?1 AND submitted_at >= ?2 "
      "AND verified = 1 AND " SHOWN_ROWS " ORDER BY score DESC, id ASC LIMIT ?3");
  sqlite3_bind_text(select, 1, game.data(), static_cast<int>(game.size()), SQLITE_STATIC);
  sqlite3_bind_int64(select, 2, since);
  sqlite3_bind_int(select, 3, limit);
  std::vector<TopScore> top;
  int rc;
  while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
    const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
    top.push_back({name ? name : "", sqlite3_column_int(select, 1), sqlite3_column_int64(select, 2),
                   sqlite3_column_int64(select, 3)});
  }
  sqlite3_finalize(select);
  if (rc != SQLITE_DONE) throw StoreError(ErrorText(db, "cannot read the best scores"));
  return top;
}

// All lines go in one transaction and are stored unverified with the current time. A failed insert
// or an exception from ReadImportLines rolls back everything, so an import is all or nothing.
int64_t SqliteScoreStore::Import(const std::string& game, std::istream& lines) {
  std::lock_guard<std::mutex> lock(dbMutex);
  if (!db) throw StoreError("the store is closed");
  Execute("BEGIN IMMEDIATE");
  int64_t imported = 0;
  const int64_t now = static_cast<int64_t>(std::time(nullptr));
  try {
    for (const ImportLine& line : ReadImportLines(lines)) {
      sqlite3_bind_text(insert, 1, game.data(), static_cast<int>(game.size()), SQLITE_STATIC);
      sqlite3_bind_text(insert, 2, line.name.data(), static_cast<int>(line.name.size()),
                        SQLITE_STATIC);
      sqlite3_bind_int(insert, 3, line.score);
      sqlite3_bind_int64(insert, 4, now);
      const bool ok = sqlite3_step(insert) == SQLITE_DONE;
      sqlite3_reset(insert);
      sqlite3_clear_bindings(insert);
      if (!ok) throw StoreError(ErrorText(db, "cannot store the imported scores"));
      ++imported;
    }
    Execute("COMMIT");
  } catch (...) {
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
  // Reload rather than merge: simple, and imports are rare.
  LoadCounts();
  CheckpointWhenLong();
  return imported;
}

// The order matters here. The watcher and the writer both take dbMutex, so they are stopped before
// it is taken, and watchMutex is released before joining so the watcher can leave its wait. A
// second call finds db null and returns.
void SqliteScoreStore::Close() {
  {
    std::lock_guard<std::mutex> lock(watchMutex);
    stopWatching = true;
  }
  watchWake.notify_all();
  if (watcher.joinable()) watcher.join();
  if (writer) writer->Close();
  std::lock_guard<std::mutex> lock(dbMutex);
  if (!db) return;
  StillAtPath();  // closing checkpoints the log into the file: only into ours
  sqlite3_finalize(insert);
  insert = nullptr;
  if (sqlite3_close(db) != SQLITE_OK) {
    Report(ErrorText(db, "cannot close the database"));
  }
  db = nullptr;
}

// Uses sqlite3_prepare_v2 directly rather than Prepare, so a failure comes back as a message
// instead of an exception.
std::optional<std::string> SqliteScoreStore::HealthProblem() {
  std::lock_guard<std::mutex> lock(dbMutex);
  if (!db) return "the store is closed";
  if (!StillAtPath()) return "the database file " + path + " was deleted, replaced or overwritten";
  sqlite3_stmt* select = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT 1 FROM scores LIMIT 1", -1, &select, nullptr) != SQLITE_OK) {
    return ErrorText(db, "cannot read the database");
  }
  const int rc = sqlite3_step(select);
  sqlite3_finalize(select);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) return ErrorText(db, "cannot read the database");
  return std::nullopt;
}

// Called with dbMutex held, as StillAtPath is everywhere else.
void SqliteScoreStore::CheckUsable() {
  if (!db) throw StoreError("the store is closed");
  if (!StillAtPath()) throw StoreError("the database file was deleted, replaced or overwritten");
}

// The set is built outside the lock and swapped in under the exclusive lock, so NameHidden readers
// wait only for the swap.
void SqliteScoreStore::LoadHiddenNames() {
  std::set<std::string> fresh;
  sqlite3_stmt* select = Prepare("SELECT folded FROM hidden_names");
  while (sqlite3_step(select) == SQLITE_ROW) {
    fresh.insert(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)));
  }
  sqlite3_finalize(select);
  std::unique_lock<std::shared_mutex> lock(hiddenMutex);
  hiddenNames = std::move(fresh);
}

bool SqliteScoreStore::NameHidden(const std::string& name) const {
  std::shared_lock<std::shared_mutex> lock(hiddenMutex);
  // An empty set skips folding the name.
  return !hiddenNames.empty() && hiddenNames.count(FoldName(name)) > 0;
}

Moderated SqliteScoreStore::Moderate(ModerationAction action, const std::string& target) {
  std::lock_guard<std::mutex> lock(dbMutex);
  CheckUsable();
  Moderated result;
  // One statement with text parameters, stepped to its end; its first row's
  // columns are kept.
  auto run = [this](const char* sql, const std::vector<std::string>& params) {
    sqlite3_stmt* statement = Prepare(sql);
    for (size_t i = 0; i < params.size(); ++i) {
      // SQLITE_TRANSIENT makes SQLite copy the text, since the parameters are temporaries built
      // for the call.
      sqlite3_bind_text(statement, static_cast<int>(i + 1), params[i].data(),
                        static_cast<int>(params[i].size()), SQLITE_TRANSIENT);
    }
    std::vector<std::string> row;
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
      if (!row.empty()) continue;
      for (int c = 0; c < sqlite3_column_count(statement); ++c) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
        row.push_back(text ? text : "");
      }
    }
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE) throw StoreError(ErrorText(db, "cannot change what is hidden"));
    return row;
  };
  const std::string now = std::to_string(std::time(nullptr));
  if (action == ModerationAction::HideGame || action == ModerationAction::UnhideGame) {
    // The target is cast to an integer in SQL, and a target that matches no id leaves found false.
    const auto game = run("SELECT name, score, hidden FROM scores WHERE id = CAST(?1 AS INTEGER)", {target});
    if (game.empty()) return result;
    result.found = true;
    result.what = "game " + target + " (" + game[0] + ", " + game[1] + ")";
    const bool hide = action == ModerationAction::HideGame;
    // hidden holds the time the game was hidden, so any value other than 0 means hidden. A game
    // already in the asked state returns with changed false.
    if ((game[2] != "0") == hide) return result;
    run("UPDATE scores SET hidden = CAST(?1 AS INTEGER) WHERE id = CAST(?2 AS INTEGER)",
        {hide ? now : "0", target});
  } else {
    // hidden_names holds FoldName's form, while SHOWN_ROWS and the count below compare
    // lower(trim(name)). A hidden name hides its games only as long as the two foldings agree.
    const std::string folded = FoldName(target);
    const auto games = run("SELECT COUNT(*) FROM scores WHERE lower(trim(name)) = ?1", {folded});
    const bool hidden = !run("SELECT 1 FROM hidden_names WHERE folded = ?1", {folded}).empty();
    // A name counts as found if it has games or is already hidden, so a hidden name with no games
    // left can still be shown again.
    result.found = games[0] != "0" || hidden;
    result.what = "name " + folded + " (" + games[0] + (games[0] == "1" ? " game)" : " games)");
    const bool hide = action == ModerationAction::HideName;
    if (!result.found || hidden == hide) return result;
    if (hide) {
      run("INSERT INTO hidden_names (folded, hidden_at) VALUES (?1, CAST(?2 AS INTEGER))", {folded, now});
    } else {
      run("DELETE FROM hidden_names WHERE folded = ?1", {folded});
    }
    LoadHiddenNames();
  }
  result.changed = true;
  // The ranks count only what is shown.
  LoadCounts();
  return result;
}

std::vector<HiddenEntry> SqliteScoreStore::ListHidden() {
  std::lock_guard<std::mutex> lock(dbMutex);
  CheckUsable();
  // Lists games and names together, ordered by the time they were hidden, then by id or name.
  sqlite3_stmt* select = Prepare(
      "SELECT 'game', id, hidden, name || ' ' || score FROM scores WHERE hidden != 0 "
      "UNION ALL SELECT 'name', folded, hidden_at, '' FROM hidden_names ORDER BY 3, 2");
  std::vector<HiddenEntry> hidden;
  int rc;
  while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
    auto text = [select](int column) {
      const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(select, column));
      return std::string(value ? value : "");
    };
    hidden.push_back({text(0), text(1), sqlite3_column_int64(select, 2), text(3)});
  }
  sqlite3_finalize(select);
  if (rc != SQLITE_DONE) throw StoreError(ErrorText(db, "cannot read what is hidden"));
  return hidden;
}

void SqliteScoreStore::RecordAdminAction(const std::string& line) {
  std::lock_guard<std::mutex> lock(dbMutex);
  CheckUsable();
  sqlite3_stmt* insertAction = Prepare("INSERT INTO admin_actions (at, action) VALUES (?1, ?2)");
  sqlite3_bind_int64(insertAction, 1, static_cast<int64_t>(std::time(nullptr)));
  sqlite3_bind_text(insertAction, 2, line.data(), static_cast<int>(line.size()), SQLITE_STATIC);
  const int rc = sqlite3_step(insertAction);
  sqlite3_finalize(insertAction);
  if (rc != SQLITE_DONE) throw StoreError(ErrorText(db, "cannot keep the admin action"));
}

// SQLite's online backup, a few pages at a time: between steps the writer
// takes its turn, and what it writes through this connection is copied too,
// so the copy is the database as it stands when the last step ends.
void SqliteScoreStore::Backup(const std::string& to) {
  // The copy is opened before dbMutex is taken, so creating the file does not hold up the store.
  sqlite3* copy = nullptr;
  if (sqlite3_open_v2(to.c_str(), &copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    const std::string error = ErrorText(copy, "cannot create the backup " + to);
    sqlite3_close(copy);
    throw StoreError(error);
  }
  std::unique_lock<std::mutex> lock(dbMutex);
  std::string error;
  sqlite3_backup* backup = nullptr;
  if (!db || !StillAtPath()) {
    error = "the database is closed, or no longer the file at its path";
  } else if (!(backup = sqlite3_backup_init(copy, "main", db, "main"))) {
    error = ErrorText(copy, "cannot start the backup");
  }
  int rc = SQLITE_OK;
  // Copies 256 pages a step and drops dbMutex between steps so other operations can run. BUSY and
  // LOCKED are retried, and db is checked after relocking because Close may have run in the gap.
  while (backup && (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED)) {
    rc = sqlite3_backup_step(backup, 256);
    if (rc == SQLITE_DONE) break;
    lock.unlock();
    lock.lock();
    if (!db) {
      error = "the store closed during the backup";
      break;
    }
  }
  if (backup) {
    if (sqlite3_backup_finish(backup) != SQLITE_OK && error.empty()) {
      error = ErrorText(copy, "the backup failed");
    }
  }
  lock.unlock();
  // One file, readable on its own: no log beside it.
  if (error.empty() && sqlite3_exec(copy, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr) != SQLITE_OK) {
    error = ErrorText(copy, "cannot finish the backup");
  }
  sqlite3_close(copy);
  // A failed backup leaves no partial file behind.
  if (!error.empty()) {
    unlink(to.c_str());
    throw StoreError(error);
  }
}
