/*
 * Runs the admin command line. It parses --db and --db-timeout and finds the database. For SQLite
 * it first asks a running server over the admin socket, opening the store itself only when no
 * server answers. Backups always finish in Backup, which writes FILE.partial, checks it with
 * SQLite and only then renames it to FILE. Say prints each answer's line on standard output or
 * standard error and returns its status as the exit code.
 */
#include "server/admin_command.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>

#include "server/admin_actions.h"
#include "server/admin_socket.h"
#include "server/options.h"
#include "server/score_store.h"

namespace {

int Say(const AdminAnswer& answer) {
  (answer.status == kAdminDone ? std::cout : std::cerr) << "brinebash-scored: " << answer.line << "\n";
  return answer.status;
}

// Writes the bytes to a new file at `path` and makes them durable.
bool WriteNewFile(const std::string& path, const std::string& bytes) {
  // O_EXCL refuses an existing file, and mode 0600 gives access to the owner at most.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
    // A failed or zero-byte write stops the loop; the short count then makes the result false.
    if (n <= 0) break;
    written += static_cast<size_t>(n);
  }
  // fsync runs before the caller renames the file, and close is attempted even when writing
  // failed.
  const bool ok = written == bytes.size() && fsync(fd) == 0;
  return close(fd) == 0 && ok;
}

// What the copy holds, once SQLite finds it whole; nothing when it does not.
std::optional<std::string> CheckCopy(const std::string& path) {
  sqlite3* copy = nullptr;
  std::optional<std::string> summary;
  // The copy is opened read-only, so the check cannot change it.
  if (sqlite3_open_v2(path.c_str(), &copy, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* check = nullptr;
    std::string verdict, scores;
    if (sqlite3_prepare_v2(copy, "PRAGMA quick_check", -1, &check, nullptr) == SQLITE_OK &&
        sqlite3_step(check) == SQLITE_ROW) {
      verdict = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
    }
    sqlite3_finalize(check);
    if (sqlite3_prepare_v2(copy, "SELECT COUNT(*) FROM scores", -1, &check, nullptr) == SQLITE_OK &&
        sqlite3_step(check) == SQLITE_ROW) {
      scores = std::to_string(sqlite3_column_int64(check, 0));
    }
    sqlite3_finalize(check);
    // A summary exists only when quick_check answers exactly "ok" and the scores table could be
    // counted, giving e.g. "1 score" or "12 scores".
    if (verdict == "ok" && !scores.empty()) summary = scores + (scores == "1" ? " score" : " scores");
  }
  // Closed even when the open failed, since a failed open can still hand back a handle.
  sqlite3_close(copy);
  return summary;
}

// The backup goes to a file beside the target first, then takes its name
// once whole and checked: FILE is never a half-written copy.
int Backup(const std::string& file, const std::optional<AdminAnswer>& fromServer, ScoreStore* store) {
  const std::string partial = file + ".partial";
  // A .partial left by an earlier run is removed, since WriteNewFile refuses an existing file.
  unlink(partial.c_str());
  AdminAnswer answer;
  if (fromServer) {
    // From a server, the answer's body holds the copy's bytes, and they are written out here.
    answer = *fromServer;
    if (answer.status == kAdminDone && !WriteNewFile(partial, answer.body)) {
      answer = {kAdminFailed, "backup failed: cannot write " + partial, ""};
    }
  } else {
    // Without a server, the store writes the copy straight to the partial path; FILE goes in as
    // the recorded argument.
    answer = PerformAdmin(*store, {"backup", file}, partial);
  }
  if (answer.status != kAdminDone) {
    unlink(partial.c_str());
    return Say(answer);
  }
  const auto summary = CheckCopy(partial);
  std::error_code failed;
  // A copy that fails the check is deleted, and FILE is never created.
  if (!summary) {
    unlink(partial.c_str());
    return Say({kAdminFailed, "backup failed: the copy does not read back whole", ""});
  }
  std::filesystem::rename(partial, file, failed);
  if (failed) {
    unlink(partial.c_str());
    return Say({kAdminFailed, "backup failed: cannot name it " + file + ": " + failed.message(), ""});
  }
  return Say({kAdminDone, "backed up " + *summary + " to " + file, ""});
}

}  // namespace

int RunAdmin(const std::vector<std::string>& args) {
  std::string db;
  double seconds = 3;
  std::vector<std::string> rest;
  for (size_t i = 0; i < args.size(); ++i) {
    // --help anywhere wins, even after a command.
    if (args[i] == "--help" || args[i] == "-h") {
      std::cout << AdminUsageText();
      return 0;
    }
    // A flag with no value after it falls through to the else and becomes one of the command
    // words.
    if ((args[i] == "--db" || args[i] == "--db-timeout") && i + 1 < args.size()) {
      if (args[i] == "--db") db = args[++i];
      else seconds = std::max(1.0, std::atof(args[++i].c_str()));
    } else if (args[i].rfind("--db=", 0) == 0) {
      db = args[i].substr(5);
    } else {
      rest.push_back(args[i]);
    }
  }
  // One command and at most one argument. A first word starting with "-" is an unknown option, so
  // the usage goes to standard error.
  if (rest.empty() || rest.size() > 2 || rest[0].rfind("-", 0) == 0) {
    std::cerr << AdminUsageText();
    return kAdminUsage;
  }
  const AdminRequest request{rest[0], rest.size() > 1 ? rest[1] : ""};
  if (request.command == "backup") {
    if (request.argument.empty()) return Say({kAdminUsage, "backup needs a file to write", ""});
    // Checking the target here fails early, before any server or store is asked for a copy.
    if (std::filesystem::exists(request.argument)) {
      return Say({kAdminUsage, request.argument + " exists; give a new file for the backup", ""});
    }
  }

  if (db.empty()) {
    db = DefaultDatabasePath(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"), std::getenv("STATE_DIRECTORY"));
  }
  // An empty default path means there was nowhere to derive it from, so --db is asked for.
  if (db.empty()) return Say({kAdminUsage, "neither XDG_DATA_HOME nor HOME is set; give --db", ""});
  const bool postgres = IsPostgresConnection(db);
  // PostgreSQL never goes through the socket or through the store's backup.
  if (postgres && request.command == "backup") {
    return Say({kAdminUsage, "a PostgreSQL database is backed up with pg_dump (see the README)", ""});
  }
  std::optional<AdminAnswer> fromServer;
  if (!postgres) {
    // A running server holds the file: it carries the command out.
    fromServer = AskServer(AdminSocketPath(db), request.command == "backup" ? AdminRequest{"backup", ""} : request);
    // No answering server and no file at the path is a usage error rather than opening the store.
    if (!fromServer && !std::filesystem::exists(db)) {
      return Say({kAdminUsage, "no database at " + db, ""});
    }
  }
  std::unique_ptr<ScoreStore> store;
  if (!fromServer) {
    try {
      // The store is opened only when no server answered, with the --db-timeout value, 3 seconds
      // unless given.
      store = OpenScoreStore(db, seconds);
    } catch (const StoreError& e) {
      return Say({kAdminFailed, std::string("cannot open the database: ") + e.what(), ""});
    }
  }
  if (request.command == "backup") return Backup(request.argument, fromServer, store.get());
  // The body, such as list-hidden's lines, goes to standard output before the status line.
  const AdminAnswer answer = fromServer ? *fromServer : PerformAdmin(*store, request, "");
  std::cout << answer.body;
  return Say(answer);
}
