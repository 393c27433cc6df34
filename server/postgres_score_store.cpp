#include "server/postgres_score_store.h"

#include <libpq-fe.h>

#include <chrono>
#include <ctime>
#include <limits>

#include "server/hex_text.h"
#include "server/line_output.h"

namespace {

// Taken by every transaction that adds scores or changes the schema, so that
// score ids become visible in ascending order.
const char* const kLockWriters = "SELECT pg_advisory_xact_lock(7046543002)";

const char* const kCreateSchemaV1[] = {
    "CREATE TABLE scores ("
    "  id bigserial PRIMARY KEY,"
    "  game text NOT NULL,"
    "  name text NOT NULL,"
    "  score integer NOT NULL,"
    "  submitted_at bigint NOT NULL"  // seconds since 1970-01-01 UTC
    ")",
    // Serves the leaderboard: best scores first, the earliest of equal ones.
    "CREATE INDEX scores_by_game_score ON scores (game, score DESC, id)",
    "INSERT INTO brinebash_schema (version) VALUES (1)"};

// Verified games: a flag on the score, its replay, and the ids of the tickets
// whose games are stored (unique, so two servers store a game once).
const char* const kUpgradeSchemaToV2[] = {
    "ALTER TABLE scores ADD COLUMN verified boolean NOT NULL DEFAULT false",
    "CREATE TABLE used_tickets (id text PRIMARY KEY, used_at bigint NOT NULL)",
    "CREATE INDEX scores_by_name ON scores (game, name, score DESC, id)",
    "CREATE TABLE replays ("
    "  score_id bigint PRIMARY KEY REFERENCES scores (id) ON DELETE CASCADE,"
    "  bytes bytea NOT NULL)",
    "INSERT INTO brinebash_schema (version) VALUES (2)"};

// The verified games stored since replays were last dropped, counted by the
// database so that neither restarts nor several servers reset the count.
const char* const kUpgradeSchemaToV3[] = {
    "CREATE TABLE replay_retention ("
    "  id integer PRIMARY KEY CHECK (id = 1),"
    "  stored_since integer NOT NULL)",
    "INSERT INTO replay_retention (id, stored_since) VALUES (1, 0)",
    "INSERT INTO brinebash_schema (version) VALUES (3)"};

// Moderation: a hidden game keeps the time it was hidden (0: shown); a
// hidden name hides every game under it; each admin command is kept.
const char* const kUpgradeSchemaToV4[] = {
    "ALTER TABLE scores ADD COLUMN hidden bigint NOT NULL DEFAULT 0",
    "CREATE TABLE hidden_names (folded text PRIMARY KEY, hidden_at bigint NOT NULL)",
    "CREATE TABLE admin_actions (id bigserial PRIMARY KEY, at bigint NOT NULL, action text NOT NULL)",
    "INSERT INTO brinebash_schema (version) VALUES (4)"};

// The rows the boards, ranks and replays show: neither hidden themselves nor
// under a hidden name.
#define SHOWN_ROWS "hidden = 0 AND lower(btrim(name)) NOT IN (SELECT folded FROM hidden_names)"

// A ticket's record: what came on it first, and its first verdict. Rows from
// before are verdicts with no digest, which no upload matches.
const char* const kUpgradeSchemaToV5[] = {
    "ALTER TABLE used_tickets ADD COLUMN digest text, ADD COLUMN verdict integer NOT NULL DEFAULT 200,"
    " ADD COLUMN score integer, ADD COLUMN reason text",
    "INSERT INTO brinebash_schema (version) VALUES (5)"};

// A bytea parameter in text form: \x and hex digits.
std::string ByteaText(const std::string& bytes) { return "\\x" + HexText(bytes.data(), bytes.size()); }

// Rows the counts take per query while catching up.
constexpr int kCatchUpPage = 10000;
// Rows per INSERT statement; each row takes four of at most 65535 parameters.
constexpr size_t kRowsPerInsert = 1000;
// Setting up and loading the counts at start (which reads every row), and an
// import, may take far longer than a statement while serving, or wait for
// another server's import to let go of the writers' lock.
constexpr double kLoadSeconds = 600;
// How often the counts look for rows committed by other servers.
constexpr auto kFollowInterval = std::chrono::milliseconds(200);

int64_t Int64(const PgResult& result, int row, int column) {
  return std::stoll(PQgetvalue(result.get(), row, column));
}

void Complain(const std::string& text) { StandardError().Write("brinebash-scored: " + text); }

}  // namespace

PostgresScoreStore::PostgresScoreStore(const std::string& conninfo, double seconds)
    : giveUpAt(std::numeric_limits<double>::infinity()),
      writeConn(conninfo, seconds, giveUpAt),
      followConn(conninfo, seconds, giveUpAt),
      readConn(conninfo, seconds, giveUpAt),
      verifiedConn(conninfo, seconds, giveUpAt),
      healthConn(conninfo, seconds, giveUpAt) {
  writeConn.Connect();
  CreateSchema();
  LoadCounts(writeConn);
  writer = std::make_unique<GroupCommit>([this](const auto& batch) {
    if (!CommitBatch(batch)) return false;
    // Counted before the answers go out, so that this server's next rank
    // query already sees them; other servers follow within kFollowInterval.
    CatchUp(writeConn);
    return true;
  });
  follower = std::thread([this] { FollowLoop(); });
}

PostgresScoreStore::~PostgresScoreStore() { Close(); }

void PostgresScoreStore::CreateSchema() {
  auto run = [this](const char* sql) {
    PgResult result = writeConn.Exec(sql, {}, -1, kLoadSeconds);
    if (!result) throw StoreError("cannot set up the scores in PostgreSQL: " + writeConn.Error());
    return result;
  };
  run("BEGIN");
  run(kLockWriters);
  run("CREATE TABLE IF NOT EXISTS brinebash_schema (version integer NOT NULL)");
  const PgResult version = run("SELECT COALESCE(MAX(version), 0) FROM brinebash_schema");
  const int64_t found = Int64(version, 0, 0);
  if (found > kSchemaVersion) {
    run("ROLLBACK");
    throw StoreError("the PostgreSQL database (" + writeConn.Describe() + ") holds scores of schema " +
                     std::to_string(found) + ", newer than this server's " +
                     std::to_string(kSchemaVersion));
  }
  if (found == 0) {
    for (const char* sql : kCreateSchemaV1) run(sql);
  }
  if (found < 2) {
    for (const char* sql : kUpgradeSchemaToV2) run(sql);
  }
  if (found < 3) {
    for (const char* sql : kUpgradeSchemaToV3) run(sql);
  }
  if (found < 4) {
    for (const char* sql : kUpgradeSchemaToV4) run(sql);
  }
  if (found < 5) {
    for (const char* sql : kUpgradeSchemaToV5) run(sql);
  }
  run("COMMIT");
}

void PostgresScoreStore::LoadCounts(PgConnection& conn) {
  // One snapshot for every query: every shown row up to the highest id, and
  // only those, are counted.
  auto run = [&conn](const char* sql, const std::vector<std::string>& params = {}) {
    PgResult result = conn.Exec(sql, params, -1, kLoadSeconds);
    if (!result) {
      const std::string error = conn.Error();
      conn.Exec("ROLLBACK");
      throw StoreError("cannot read the stored scores: " + error);
    }
    return result;
  };
  run("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
  const int64_t last = Int64(run("SELECT COALESCE(MAX(id), 0) FROM scores"), 0, 0);
  const PgResult groups = run(
      "SELECT game, score, COUNT(*), verified FROM scores WHERE id <= $1 AND " SHOWN_ROWS
      " GROUP BY game, score, verified",
      {std::to_string(last)});
  const PgResult names = run("SELECT folded FROM hidden_names");
  const int64_t actions = Int64(run("SELECT COALESCE(MAX(id), 0) FROM admin_actions"), 0, 0);
  run("COMMIT");
  GameCounts::Map fresh, freshVerified;
  for (int row = 0; row < PQntuples(groups.get()); ++row) {
    const int64_t score = Int64(groups, row, 1);
    if (score < 0) continue;  // rows written by hand out of range are not ranked
    fresh[PQgetvalue(groups.get(), row, 0)].Add(static_cast<int32_t>(score), Int64(groups, row, 2));
    if (PQgetvalue(groups.get(), row, 3)[0] == 't') {
      freshVerified[PQgetvalue(groups.get(), row, 0)].Add(static_cast<int32_t>(score), Int64(groups, row, 2));
    }
  }
  std::set<std::string> hidden;
  for (int row = 0; row < PQntuples(names.get()); ++row) hidden.insert(PQgetvalue(names.get(), row, 0));
  counts.ReplaceAll(std::move(fresh));
  verifiedCounts.ReplaceAll(std::move(freshVerified));
  lastCounted = last;
  lastAdminAction = actions;
  std::unique_lock<std::shared_mutex> lock(hiddenMutex);
  hiddenNames = std::move(hidden);
}

bool PostgresScoreStore::CatchUp(PgConnection& conn) {
  std::lock_guard<std::mutex> lock(catchUpMutex);
  for (;;) {
    const PgResult rows =
        conn.Exec("SELECT id, game, score, verified, " SHOWN_ROWS " FROM scores WHERE id > $1 ORDER BY id LIMIT $2",
                  {std::to_string(lastCounted), std::to_string(kCatchUpPage)});
    if (!rows) return false;
    const int n = PQntuples(rows.get());
    for (int row = 0; row < n; ++row) {
      const int64_t score = Int64(rows, row, 2);
      if (score < 0 || PQgetvalue(rows.get(), row, 4)[0] != 't') continue;
      counts.Add(PQgetvalue(rows.get(), row, 1), static_cast<int32_t>(score));
      if (PQgetvalue(rows.get(), row, 3)[0] == 't') {
        verifiedCounts.Add(PQgetvalue(rows.get(), row, 1), static_cast<int32_t>(score));
      }
    }
    if (n > 0) lastCounted = Int64(rows, n - 1, 0);
    if (n < kCatchUpPage) return true;
  }
}

void PostgresScoreStore::FollowLoop() {
  bool reachable = true;
  std::unique_lock<std::mutex> lock(followMutex);
  while (!followWake.wait_for(lock, kFollowInterval, [this] { return stopFollowing; })) {
    lock.unlock();
    FollowModeration();
    const bool ok = CatchUp(followConn);
    if (ok != reachable) {
      Complain(ok ? "the scores of other servers are counted again"
                  : "cannot follow the scores of other servers: " + followConn.Error());
      reachable = ok;
    }
    lock.lock();
  }
}

bool PostgresScoreStore::Submit(const std::string& game, const std::string& name, int32_t score) {
  return writer && writer->Submit(game, name, score);
}

bool PostgresScoreStore::CommitBatch(const std::vector<const PendingScore*>& batch) {
  // A connection broken while the database was away fails its first
  // statement; nothing is committed before COMMIT, so one more try on a new
  // connection is safe.
  std::string error;
  for (int attempt = 0; attempt < 2; ++attempt) {
    bool ok = writeConn.Exec("BEGIN") && writeConn.Exec(kLockWriters);
    for (size_t first = 0; ok && first < batch.size(); first += kRowsPerInsert) {
      const size_t end = std::min(batch.size(), first + kRowsPerInsert);
      std::string sql = "INSERT INTO scores (game, name, score, submitted_at) VALUES ";
      std::vector<std::string> params;
      for (size_t i = first; i < end; ++i) {
        const size_t n = params.size();
        sql += (i == first ? "($" : ", ($") + std::to_string(n + 1) + ", $" + std::to_string(n + 2) +
               ", $" + std::to_string(n + 3) + ", $" + std::to_string(n + 4) + ")";
        params.push_back(batch[i]->game);
        params.push_back(batch[i]->name);
        params.push_back(std::to_string(batch[i]->score));
        params.push_back(std::to_string(batch[i]->time));
      }
      ok = writeConn.Exec(sql.c_str(), params) != nullptr;
    }
    if (ok) {
      // Only a COMMIT that PostgreSQL confirms counts; when the answer is
      // lost the scores may or may not be stored, and the submissions fail.
      const PgResult commit = writeConn.Exec("COMMIT");
      if (commit && std::string(PQcmdStatus(commit.get())) == "COMMIT") {
        ReportWriting(true, "");
        return true;
      }
      error = writeConn.Error();
      writeConn.Exec("ROLLBACK");
      break;
    }
    error = writeConn.Error();
    // A database that did not answer in time is not tried again at once:
    // the submissions waiting would wait twice as long for their 503.
    if (writeConn.TimedOut()) break;
    writeConn.Exec("ROLLBACK");
  }
  ReportWriting(false, error);
  return false;
}

void PostgresScoreStore::ReportWriting(bool ok, const std::string& error) {
  // Once per change, not per batch: an outage under load is thousands of
  // failed batches.
  if (ok == writing) return;
  writing = ok;
  Complain(ok ? "scores are stored again" : "cannot store scores: " + error);
}

int32_t PostgresScoreStore::PercentBelow(const std::string& game, int32_t score) const {
  return counts.PercentBelow(game, score);
}

int32_t PostgresScoreStore::VerifiedPercentBelow(const std::string& game, int32_t score) const {
  return verifiedCounts.PercentBelow(game, score);
}

int64_t PostgresScoreStore::CountScores(const std::string& game) const { return counts.Total(game); }

std::vector<TopScore> PostgresScoreStore::Top(const std::string& game, int64_t since, int limit) {
  std::lock_guard<std::mutex> lock(readMutex);
  PgResult rows;
  // A second try only for a connection that broke, not for one that did not
  // answer in time.
  for (int attempt = 0; attempt < 2 && !rows && (attempt == 0 || !readConn.TimedOut());
       ++attempt) {
    rows = readConn.Exec(
        "SELECT name, score, submitted_at, id FROM scores WHERE game = $1 AND submitted_at >= $2 "
        "AND verified AND " SHOWN_ROWS " ORDER BY score DESC, id LIMIT $3",
        {game, std::to_string(since), std::to_string(limit)});
  }
  if (!rows) throw StoreError("cannot read the best scores: " + readConn.Error());
  std::vector<TopScore> top;
  for (int row = 0; row < PQntuples(rows.get()); ++row) {
    top.push_back({PQgetvalue(rows.get(), row, 0), static_cast<int32_t>(Int64(rows, row, 1)),
                   Int64(rows, row, 2), Int64(rows, row, 3)});
  }
  return top;
}

int64_t PostgresScoreStore::Import(const std::string& game, std::istream& lines) {
  const std::vector<ImportLine> read = ReadImportLines(lines);
  // COPY's text format: names hold ASCII 32 to 126 only, so only the
  // backslash needs escaping; the game is ours.
  std::string suffix = "\t";
  suffix += std::to_string(std::time(nullptr));
  suffix += '\n';
  std::string data;
  for (const ImportLine& line : read) {
    data += game;
    data += '\t';
    for (char c : line.name) {
      if (c == '\\') data += '\\';
      data += c;
    }
    data += '\t';
    data += std::to_string(line.score);
    data += suffix;
  }
  std::lock_guard<std::mutex> lock(readMutex);
  const bool ok = readConn.Exec("BEGIN") && readConn.Exec(kLockWriters, {}, -1, kLoadSeconds) &&
                  readConn.CopyIn("COPY scores (game, name, score, submitted_at) FROM STDIN", data,
                                  kLoadSeconds);
  const PgResult commit = ok ? readConn.Exec("COMMIT", {}, -1, kLoadSeconds) : nullptr;
  if (!commit || std::string(PQcmdStatus(commit.get())) != "COMMIT") {
    const std::string error = readConn.Error();
    readConn.Exec("ROLLBACK");
    throw StoreError("cannot store the imported scores: " + error);
  }
  CatchUp(readConn);
  return static_cast<int64_t>(read.size());
}

VerifiedOutcome PostgresScoreStore::SubmitVerified(const std::string& game,
                                                   const VerifiedGame& played) {
  std::lock_guard<std::mutex> lock(verifiedMutex);
  const std::string now = std::to_string(std::time(nullptr));
  const std::string forgetBefore = std::to_string(std::time(nullptr) - kTicketRecordSeconds);
  bool ok = verifiedConn.Exec("BEGIN") && verifiedConn.Exec(kLockWriters) &&
            verifiedConn.Exec("DELETE FROM used_tickets WHERE used_at < $1", {forgetBefore});
  // The ticket's verdict: on the record its upload made, or on a new one; a
  // ticket with a verdict already stores nothing.
  PgResult used;
  if (ok) {
    used = verifiedConn.Exec(
        "INSERT INTO used_tickets (id, used_at, digest, verdict, score) VALUES ($1, $2, $3, 200, $4) "
        "ON CONFLICT (id) DO UPDATE SET verdict = 200, score = excluded.score "
        "WHERE used_tickets.verdict = 0",
        {played.ticketId, now, played.digest, std::to_string(played.score)});
    ok = used != nullptr;
  }
  if (ok && std::string(PQcmdTuples(used.get())) == "0") {
    verifiedConn.Exec("ROLLBACK");
    return VerifiedOutcome::AlreadyUploaded;
  }
  PgResult row;
  if (ok) {
    row = verifiedConn.Exec(
        "INSERT INTO scores (game, name, score, submitted_at, verified) "
        "VALUES ($1, $2, $3, $4, true) RETURNING id",
        {game, played.name, std::to_string(played.score), now});
    ok = row && PQntuples(row.get()) == 1;
  }
  if (ok) {
    ok = verifiedConn.Exec("INSERT INTO replays (score_id, bytes) VALUES ($1, $2)",
                           {PQgetvalue(row.get(), 0, 0), ByteaText(played.replay)}) != nullptr;
  }
  PgResult count;
  if (ok) {
    count = verifiedConn.Exec(
        "UPDATE replay_retention SET stored_since = stored_since + 1 RETURNING stored_since");
    ok = count && PQntuples(count.get()) == 1;
  }
  if (ok && Int64(count, 0, 0) >= kRetentionEvery) {
    // Drops the replays no board or name's best holds any more, and names'
    // bests beyond their room.
    ok = verifiedConn.Exec(
             "WITH ranked AS (SELECT id, score,"
             "   ROW_NUMBER() OVER (ORDER BY score DESC, id) AS place,"
             "   ROW_NUMBER() OVER (PARTITION BY name ORDER BY score DESC, id) AS place_of_name"
             "   FROM scores WHERE game = $1 AND verified),"
             " board AS (SELECT id FROM ranked WHERE place <= $3"
             "   UNION SELECT id FROM (SELECT id FROM scores WHERE game = $1 AND verified"
             "   AND submitted_at >= $2 ORDER BY score DESC, id LIMIT $3) week),"
             " bests AS (SELECT ranked.id, SUM(octet_length(replays.bytes)) OVER ("
             "   ORDER BY ranked.score DESC, ranked.id DESC) AS room"
             "   FROM ranked JOIN replays ON replays.score_id = ranked.id"
             "   WHERE ranked.place_of_name = 1 AND ranked.id NOT IN (SELECT id FROM board))"
             " DELETE FROM replays WHERE score_id NOT IN ("
             "  SELECT id FROM board UNION SELECT id FROM bests WHERE room <= $4)",
             {game, std::to_string(std::time(nullptr) - kWeekSeconds),
              std::to_string(kKeptBoardReplays), std::to_string(nameBestReplayBytes.load())}) != nullptr &&
         verifiedConn.Exec("UPDATE replay_retention SET stored_since = 0") != nullptr;
  }
  const PgResult commit = ok ? verifiedConn.Exec("COMMIT") : nullptr;
  if (!commit || std::string(PQcmdStatus(commit.get())) != "COMMIT") {
    Complain("cannot store a verified game: " + verifiedConn.Error());
    verifiedConn.Exec("ROLLBACK");
    return VerifiedOutcome::Failed;
  }
  CatchUp(verifiedConn);
  return VerifiedOutcome::Stored;
}

TicketRecord PostgresScoreStore::PresentGame(const std::string& ticketId, const std::string& digest,
                                             int64_t receivedAt) {
  std::lock_guard<std::mutex> lock(readMutex);
  // Inserted, or moved earlier for the same game still unjudged; then read
  // as it stands, whichever server wrote it. A second try only for a
  // connection that broke, not for one that did not answer in time.
  PgResult rows;
  for (int attempt = 0; attempt < 2 && !rows && (attempt == 0 || !readConn.TimedOut()); ++attempt) {
    const bool written =
        readConn.Exec("INSERT INTO used_tickets (id, used_at, digest, verdict) VALUES ($1, $2, $3, 0) "
                      "ON CONFLICT (id) DO UPDATE SET used_at = excluded.used_at "
                      "WHERE used_tickets.verdict = 0 AND used_tickets.digest = excluded.digest "
                      "AND used_tickets.used_at > excluded.used_at",
                      {ticketId, std::to_string(receivedAt), digest}) != nullptr;
    if (written) {
      rows = readConn.Exec("SELECT digest, used_at, verdict, score, reason FROM used_tickets WHERE id = $1",
                           {ticketId});
    }
  }
  if (!rows || PQntuples(rows.get()) != 1) {
    throw StoreError("cannot record an upload's ticket: " + readConn.Error());
  }
  const auto text = [&rows](int column) -> std::string { return PQgetvalue(rows.get(), 0, column); };
  const std::string score = text(3);
  return {text(0), Int64(rows, 0, 1), std::stoi(text(2)), score.empty() ? 0 : std::stoi(score), text(4)};
}

VerifiedOutcome PostgresScoreStore::RefuseGame(const std::string& ticketId, const std::string& reason) {
  std::lock_guard<std::mutex> lock(verifiedMutex);
  const PgResult judged = verifiedConn.Exec(
      "UPDATE used_tickets SET verdict = 422, reason = $2 WHERE id = $1 AND verdict = 0", {ticketId, reason});
  if (!judged) {
    Complain("cannot record a refused game: " + verifiedConn.Error());
    return VerifiedOutcome::Failed;
  }
  return std::string(PQcmdTuples(judged.get())) == "0" ? VerifiedOutcome::AlreadyUploaded
                                                       : VerifiedOutcome::Stored;
}

std::optional<std::string> PostgresScoreStore::ReplayOf(int64_t id) {
  std::lock_guard<std::mutex> lock(readMutex);
  const PgResult rows =
      readConn.Exec("SELECT bytes FROM replays JOIN scores ON scores.id = replays.score_id "
                    "WHERE score_id = $1 AND " SHOWN_ROWS,
                    {std::to_string(id)});
  if (!rows) throw StoreError("cannot read a replay: " + readConn.Error());
  if (PQntuples(rows.get()) == 0) return std::nullopt;
  size_t size = 0;
  unsigned char* bytes = PQunescapeBytea(
      reinterpret_cast<const unsigned char*>(PQgetvalue(rows.get(), 0, 0)), &size);
  if (!bytes) throw StoreError("cannot read a replay: out of memory");
  std::string replay(reinterpret_cast<char*>(bytes), size);
  PQfreemem(bytes);
  return replay;
}

void PostgresScoreStore::StopWaitingAfter(double seconds) {
  using namespace std::chrono;
  const double now = duration<double>(steady_clock::now().time_since_epoch()).count();
  giveUpAt = std::min(giveUpAt.load(), now + seconds);
}

void PostgresScoreStore::Close() {
  {
    std::lock_guard<std::mutex> lock(followMutex);
    stopFollowing = true;
  }
  followWake.notify_all();
  if (follower.joinable()) follower.join();
  if (writer) writer->Close();
  writeConn.Drop();
  followConn.Drop();
  {
    std::lock_guard<std::mutex> verifiedLock(verifiedMutex);
    verifiedConn.Drop();
  }
  {
    std::lock_guard<std::mutex> healthLock(healthMutex);
    healthConn.Drop();
  }
  std::lock_guard<std::mutex> lock(readMutex);
  readConn.Drop();
}

std::optional<std::string> PostgresScoreStore::HealthProblem() {
  std::lock_guard<std::mutex> lock(healthMutex);
  // A connection broken while the database was away fails once; one more try
  // opens a new one, unless the first did not answer in time.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (healthConn.Exec("SELECT 1")) return std::nullopt;
    if (healthConn.TimedOut()) break;
  }
  return "PostgreSQL does not answer: " + healthConn.Error();
}

void PostgresScoreStore::FollowModeration() {
  const PgResult newest = followConn.Exec("SELECT COALESCE(MAX(id), 0) FROM admin_actions");
  if (!newest) return;  // the catch-up after this says the database is away
  const int64_t seen = Int64(newest, 0, 0);
  std::lock_guard<std::mutex> lock(catchUpMutex);
  if (seen == lastAdminAction) return;
  try {
    LoadCounts(followConn);
  } catch (const StoreError&) {
    // Tried again at the next turn.
  }
}

bool PostgresScoreStore::NameHidden(const std::string& name) const {
  std::shared_lock<std::shared_mutex> lock(hiddenMutex);
  return !hiddenNames.empty() && hiddenNames.count(FoldName(name)) > 0;
}

Moderated PostgresScoreStore::Moderate(ModerationAction action, const std::string& target) {
  std::lock_guard<std::mutex> lock(readMutex);
  auto run = [this](const char* sql, const std::vector<std::string>& params) {
    PgResult result = readConn.Exec(sql, params);
    if (!result) throw StoreError("cannot change what is hidden: " + readConn.Error());
    return result;
  };
  Moderated result;
  const std::string now = std::to_string(std::time(nullptr));
  if (action == ModerationAction::HideGame || action == ModerationAction::UnhideGame) {
    const PgResult game = run("SELECT name, score, hidden FROM scores WHERE id = $1", {target});
    if (PQntuples(game.get()) == 0) return result;
    result.found = true;
    result.what = "game " + target + " (" + PQgetvalue(game.get(), 0, 0) + ", " + PQgetvalue(game.get(), 0, 1) + ")";
    const bool hide = action == ModerationAction::HideGame;
    if ((std::string(PQgetvalue(game.get(), 0, 2)) != "0") == hide) return result;
    run("UPDATE scores SET hidden = $1 WHERE id = $2", {hide ? now : "0", target});
  } else {
    const std::string folded = FoldName(target);
    const std::string games =
        PQgetvalue(run("SELECT COUNT(*) FROM scores WHERE lower(btrim(name)) = $1", {folded}).get(), 0, 0);
    const bool hidden = PQntuples(run("SELECT 1 FROM hidden_names WHERE folded = $1", {folded}).get()) > 0;
    result.found = games != "0" || hidden;
    result.what = "name " + folded + " (" + games + (games == "1" ? " game)" : " games)");
    const bool hide = action == ModerationAction::HideName;
    if (!result.found || hidden == hide) return result;
    if (hide) {
      run("INSERT INTO hidden_names (folded, hidden_at) VALUES ($1, $2) ON CONFLICT DO NOTHING", {folded, now});
    } else {
      run("DELETE FROM hidden_names WHERE folded = $1", {folded});
    }
  }
  result.changed = true;
  std::lock_guard<std::mutex> counting(catchUpMutex);
  LoadCounts(readConn);
  return result;
}

std::vector<HiddenEntry> PostgresScoreStore::ListHidden() {
  std::lock_guard<std::mutex> lock(readMutex);
  const PgResult rows = readConn.Exec(
      "SELECT 'game', id::text, hidden, name || ' ' || score FROM scores WHERE hidden != 0 "
      "UNION ALL SELECT 'name', folded, hidden_at, '' FROM hidden_names ORDER BY 3, 2");
  if (!rows) throw StoreError("cannot read what is hidden: " + readConn.Error());
  std::vector<HiddenEntry> hidden;
  for (int row = 0; row < PQntuples(rows.get()); ++row) {
    hidden.push_back({PQgetvalue(rows.get(), row, 0), PQgetvalue(rows.get(), row, 1), Int64(rows, row, 2),
                      PQgetvalue(rows.get(), row, 3)});
  }
  return hidden;
}

void PostgresScoreStore::RecordAdminAction(const std::string& line) {
  std::lock_guard<std::mutex> lock(readMutex);
  if (!readConn.Exec("INSERT INTO admin_actions (at, action) VALUES ($1, $2)",
                     {std::to_string(std::time(nullptr)), line})) {
    throw StoreError("cannot keep the admin action: " + readConn.Error());
  }
}
