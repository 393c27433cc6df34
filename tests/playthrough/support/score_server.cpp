/*
 * Runs brinebash-scored as a child process for a test and reads what it leaves behind. The
 * constructor may first import score lines through a one-off run of the same program. It then
 * starts the server and polls its stdout log until the listening line appears, taking the URL from
 * that line. On any failure Url stays empty and Problem says why. Requests, and the filters built
 * on it, re-read and re-parse the whole log on each call. StoredScores opens the database
 * read-only through SQLite. The destructor stops the server with a five-second grace.
 */
#include "playthrough/support/score_server.h"

#include <sqlite3.h>

#include <fstream>
#include <sstream>

#include "playthrough/support/files.h"

namespace {

// A last line without a trailing newline still counts as a line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace

ScoreServerRun::ScoreServerRun(const std::string& folder, const std::vector<std::string>& importLines,
                               Tickets tickets)
    : folder(folder), defaults(tickets == Tickets::Defaults) {
  MakeFolder(folder);
  if (!importLines.empty()) {
    std::string text;
    for (const std::string& line : importLines) text += line + "\n";
    WriteFileBytes(folder + "/import.txt", text);
    SpawnOptions import;
    import.argv = {BRINEBASH_SCORED_EXE, "--db", DatabasePath(), "--import", folder + "/import.txt"};
    import.stdoutPath = folder + "/import.log";
    import.stderrPath = folder + "/import.log";
    // The importer is local: if it still runs after 60 s, its destructor kills it when the
    // constructor returns.
    ChildProcess importer(import);
    auto status = importer.WaitFor(60);
    // A timeout, a signal or a nonzero code all stop here, before any server is started, with the
    // import log as the problem.
    if (!status || !status->exited || status->code != 0) {
      problem = "the import failed: " + ReadFileBytes(folder + "/import.log").value_or("");
      return;
    }
  }
  SpawnOptions options;
  // Port 0 leaves the choice of port open; the actual port is read back from the log below.
  options.argv = {BRINEBASH_SCORED_EXE, "--port", "0", "--db", DatabasePath(), "--rate-limit",
                  "off", "--log-requests"};
  if (defaults) {
    // Defaults replaces the whole argument list, so no --port or --db is passed. XDG_DATA_HOME
    // inside `folder` is what puts the database at data/brinebash-scored/scores.db, and
    // STATE_DIRECTORY is removed from the child's environment.
    options.argv = {BRINEBASH_SCORED_EXE, "--log-requests"};
    options.env["XDG_DATA_HOME"] = folder + "/data";
    options.env["STATE_DIRECTORY"] = std::nullopt;
  }
  if (tickets == Tickets::No) {
    // Games on the scripted clock run faster than the server's, from a known
    // generator start: they send the old submission, whose scores the ranks
    // count only when asked to.
    options.argv.insert(options.argv.end(), {"--count-unverified", "--no-tickets"});
  }
  options.stdoutPath = LogPath();
  options.stderrPath = folder + "/server.err";
  server = ChildProcess(options);
  const std::string mark = "listening on http://127.0.0.1:";
  const double end = NowSeconds() + 30;
  // The wait also ends early when the server process exits.
  while (NowSeconds() < end && server.Running()) {
    const std::string log = ReadFileBytes(LogPath()).value_or("");
    const size_t at = log.find(mark);
    if (at != std::string::npos && log.find('\n', at) != std::string::npos) {
      url = "http://127.0.0.1:" + std::to_string(std::atoi(log.c_str() + at + mark.size()));
      return;
    }
    SleepSeconds(0.02);
  }
  problem = "brinebash-scored did not start: " + ReadFileBytes(LogPath()).value_or("") +
            ReadFileBytes(folder + "/server.err").value_or("");
}

// When the server already ended, Stop only hands back the stored status.
ScoreServerRun::~ScoreServerRun() { server.Stop(5.0); }

std::string ScoreServerRun::DatabasePath() const {
  return defaults ? folder + "/data/brinebash-scored/scores.db" : folder + "/scores.db";
}

std::vector<std::string> ScoreServerRun::Requests() const {
  std::vector<std::string> requests;
  for (const std::string& line : Lines(ReadFileBytes(LogPath()).value_or(""))) {
    // "ADDRESS METHOD TARGET STATUS"
    std::istringstream words(line);
    std::string address, method, target, status;
    // Lines with fewer than four words, or whose second word is not a request method, are skipped,
    // so other log lines never count as requests.
    if (!(words >> address >> method >> target >> status)) continue;
    if (method != "GET" && method != "HEAD" && method != "POST") continue;
    requests.push_back(target + " " + status);
  }
  return requests;
}

std::vector<std::string> ScoreServerRun::RankQueries() const {
  std::vector<std::string> found;
  for (const std::string& r : Requests())
    if (r.rfind("/projects/hscore_getrank.php?", 0) == 0) found.push_back(r);
  return found;
}

std::vector<std::string> ScoreServerRun::Submissions() const {
  std::vector<std::string> found;
  for (const std::string& r : Requests())
    if (r.rfind("/projects/hscore_submit.php?", 0) == 0) found.push_back(r);
  return found;
}

bool ScoreServerRun::WaitForRequests(const std::string& part, size_t count, double seconds) const {
  const double end = NowSeconds() + seconds;
  // do-while checks the log at least once, even with no time given, then again every 50 ms.
  do {
    size_t seen = 0;
    for (const std::string& r : Requests())
      if (r.find(part) != std::string::npos) ++seen;
    if (seen >= count) return true;
    SleepSeconds(0.05);
  } while (NowSeconds() < end);
  return false;
}

ExitStatus ScoreServerRun::Stop() { return server.Stop(10.0); }

std::optional<std::vector<StoredScore>> ScoreServerRun::StoredScores(std::string* why) const {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(DatabasePath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    // A failed open may still leave a handle, so its message is read and it is closed.
    if (why) *why = sqlite3_errmsg(db);
    sqlite3_close(db);
    return std::nullopt;
  }
  sqlite3_stmt* query = nullptr;
  std::vector<StoredScore> scores;
  if (sqlite3_prepare_v2(db, "SELECT name, score FROM scores WHERE game = 'brinebash' ORDER BY id",
                         -1, &query, nullptr) != SQLITE_OK) {
    if (why) *why = sqlite3_errmsg(db);
    sqlite3_close(db);
    return std::nullopt;
  }
  int step;
  while ((step = sqlite3_step(query)) == SQLITE_ROW) {
    const unsigned char* name = sqlite3_column_text(query, 0);
    // A NULL name is stored as an empty string.
    scores.push_back(StoredScore{name ? reinterpret_cast<const char*>(name) : "",
                                 sqlite3_column_int(query, 1)});
  }
  sqlite3_finalize(query);
  sqlite3_close(db);
  // The loop ending on anything but SQLITE_DONE means a read error, and the rows read so far are
  // dropped.
  if (step != SQLITE_DONE) {
    if (why) *why = "reading the scores failed";
    return std::nullopt;
  }
  return scores;
}
