#pragma once
// Where the server keeps its scores. Two stores sit behind this one
// interface: an SQLite file for a single machine, and PostgreSQL for several
// servers sharing one database. OpenScoreStore picks one from the --db value.

#include <cstdint>
#include <istream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

struct StoreError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// One row of a leaderboard.
struct TopScore {
  std::string name;
  int32_t score = 0;
  int64_t submittedAt = 0;  // seconds since 1970-01-01 UTC
  int64_t id = 0;           // the row's id, which names its replay
};

// A game that replayed to its score, with the replay and the id of the
// ticket it was played on.
struct VerifiedGame {
  std::string name;
  int32_t score = 0;
  std::string ticketId;
  std::string replay;
  std::string digest = {};  // of the upload's name and bytes; may be empty
};

enum class VerifiedOutcome {
  Stored,
  AlreadyUploaded,  // the ticket has its verdict already, from any server
  Failed,           // the database refused it, cannot be reached or is closing
};

enum class ModerationAction { HideGame, UnhideGame, HideName, UnhideName };

struct Moderated {
  bool found = false;    // the game or name is stored (a name: it has games, or is hidden)
  bool changed = false;  // false: it was so already
  std::string what;      // "game 42 (Ada, 1234)" or "name Ada (3 games)"
};

struct HiddenEntry {
  std::string kind;   // "game" or "name"
  std::string which;  // the game's id, or the name folded
  int64_t hiddenAt = 0;
  std::string detail;  // a game's name and score
};

// A name as the board compares names: trimmed of spaces, in lower case.
std::string FoldName(const std::string& name);

// What the database holds on the game uploaded with a ticket: a digest of the
// first upload (its name and bytes), when it was first received, and its
// first verdict once there is one. An upload sent again is answered from this.
struct TicketRecord {
  std::string digest;
  int64_t receivedAt = 0;  // seconds since 1970, by the clock tickets are judged by
  int verdict = 0;         // 0 while there is none; 200 verified; 422 refused
  int32_t score = 0;       // verified: the score it replayed to
  std::string reason;      // refused: why, the words after "refused: "
};

class ScoreStore {
 public:
  virtual ~ScoreStore() = default;

  // Stores one score with the name and the current time, and returns once it
  // is committed; false when the database refused it, cannot be reached or
  // the store is closing.
  virtual bool Submit(const std::string& game, const std::string& name, int32_t score) = 0;

  // Stores a verified game with its replay and its ticket's verdict, all in
  // one transaction, unless the ticket has a verdict already: the ticket's
  // id is unique in the database, so two servers sharing it store a game once.
  virtual VerifiedOutcome SubmitVerified(const std::string& game, const VerifiedGame& played) = 0;

  // Records that a game with this digest came on the ticket at `receivedAt`,
  // unless one came before, and returns the ticket's record: the first
  // upload's, with the earlier of the two times when the digest is the same
  // and there is no verdict yet. Throws StoreError when the database cannot
  // answer.
  virtual TicketRecord PresentGame(const std::string& ticketId, const std::string& digest,
                                   int64_t receivedAt) = 0;

  // Records a refusal as the ticket's verdict, unless it has one already
  // (AlreadyUploaded): one ticket is judged once.
  virtual VerifiedOutcome RefuseGame(const std::string& ticketId, const std::string& reason) = 0;

  // The replay of a stored verified game; nothing when there is none (unknown
  // id, or dropped by the retention). Throws StoreError when the database
  // cannot answer.
  virtual std::optional<std::string> ReplayOf(int64_t id) = 0;

  // The whole percentage of the game's stored scores strictly below the score.
  virtual int32_t PercentBelow(const std::string& game, int32_t score) const = 0;
  // The same among its verified games only.
  virtual int32_t VerifiedPercentBelow(const std::string& game, int32_t score) const = 0;
  virtual int64_t CountScores(const std::string& game) const = 0;

  // The game's best verified games submitted at or after `since` (seconds
  // since 1970; 0 for all time), highest first and, among equal scores,
  // earliest first; at most `limit` of them. Throws StoreError when the
  // database cannot answer.
  virtual std::vector<TopScore> Top(const std::string& game, int64_t since, int limit) = 0;

  // Adds "SCORE NAME" lines (the name is the rest of the line) for the game in
  // one transaction. All or nothing: on the first bad line nothing is stored and
  // StoreError names the line.
  virtual int64_t Import(const std::string& game, std::istream& lines) = 0;

  // Commits what is waiting and closes the database. Called by the destructor
  // too.
  virtual void Close() = 0;

  // From `seconds` from now on, nothing waits on the database any more: what
  // still waits fails. Called as the server stops, so that a database that
  // does not answer cannot hold it. Safe from any thread.
  virtual void StopWaitingAfter(double /*seconds*/) {}

  // Sets the room for the replays of names' bests that are on no board
  // (tests; kNameBestReplayBytes otherwise).
  virtual void KeepNameBestReplaysWithin(int64_t bytes) = 0;

  // False once the store's database was found deleted, replaced or
  // overwritten under it: from then on every submission is refused, since what
  // it stores would not be found where the server was told to keep it.
  virtual bool FileIntact() const { return true; }

  // Asks the database something trivial: nothing when it answers, else one
  // line saying why not. Waits on PostgreSQL no longer than its deadline.
  virtual std::optional<std::string> HealthProblem() { return std::nullopt; }

  // The operator's commands (brinebash-scored admin). Hidden games and the
  // games of hidden names stay in the database but leave the boards, the
  // ranks and the replays; a hidden name takes no new games. Each throws
  // StoreError when the database cannot do it; the default store has none.
  virtual Moderated Moderate(ModerationAction action, const std::string& target);
  virtual std::vector<HiddenEntry> ListHidden();
  // Whether the name, folded as the board compares names, is hidden.
  virtual bool NameHidden(const std::string& /*name*/) const { return false; }
  // Keeps one line of what the operator did, with the time.
  virtual void RecordAdminAction(const std::string& /*line*/) {}
  // A consistent copy of the whole database in a new SQLite file at `path`,
  // taken while the store serves.
  virtual void Backup(const std::string& path);
};

// Replays kept: those of the games on a board (the 100 best of all time and
// of the last 7 days) and of each name's best game, those of names' bests
// only while they take at most kNameBestReplayBytes in all (the lowest
// scores go first, and the oldest of equal ones); the others are dropped
// after every kRetentionEvery verified games stored in the database, counted
// in the database itself so that restarts do not put the count back.
constexpr int kKeptBoardReplays = 100;
constexpr int kRetentionEvery = 100;
constexpr int64_t kWeekSeconds = 7 * 24 * 3600;
constexpr int64_t kNameBestReplayBytes = int64_t{512} << 20;
// A ticket's record is kept while the ticket could still be presented: twice
// its lifetime.
constexpr int64_t kTicketRecordSeconds = 2 * 3600;

// A PostgreSQL store for "postgresql://..." and "postgres://..." URIs and for
// "key=value" connection strings; an SQLite file for anything else. Throws
// StoreError with one line naming what failed. `databaseSeconds`: how long
// PostgreSQL has to connect or answer a statement while serving.
std::unique_ptr<ScoreStore> OpenScoreStore(const std::string& db, double databaseSeconds = 3);

// Whether --db names a PostgreSQL database rather than an SQLite file.
bool IsPostgresConnection(const std::string& db);

// The parsed "SCORE NAME" lines of an import; StoreError names the first bad
// line. Shared by the stores so that both accept exactly the same files.
struct ImportLine {
  int32_t score;
  std::string name;
};
std::vector<ImportLine> ReadImportLines(std::istream& lines);
