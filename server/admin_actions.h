#pragma once
// The operator's commands (brinebash-scored admin), carried out on a store:
// by the running server that holds an SQLite database, or by the command
// itself on PostgreSQL or on a database no server holds.

#include <string>

class ScoreStore;

struct AdminRequest {
  std::string command;   // "hide-game", "backup", ...
  std::string argument;  // a game's id or a name; empty for list-hidden and backup
};

// Exit statuses of brinebash-scored admin.
constexpr int kAdminDone = 0;
constexpr int kAdminFailed = 1;   // the database could not do it
constexpr int kAdminUsage = 2;    // a bad command or argument
constexpr int kAdminUnknown = 3;  // no such game or name: nothing changed

struct AdminAnswer {
  int status = kAdminDone;
  std::string line;  // one line, what was done or why not
  std::string body;  // list-hidden's lines; a backup's bytes when sent back
};

// Carries the request out. A backup is written to `backupPath`. What was
// done is kept in the database with its time.
AdminAnswer PerformAdmin(ScoreStore& store, const AdminRequest& request, const std::string& backupPath);

// As the server carries it out for the command: a backup is made beside the
// database, its bytes sent back in the body (for the command to write where
// the operator said, with the operator's rights) and the file removed.
AdminAnswer PerformAdminForClient(ScoreStore& store, const AdminRequest& request,
                                  const std::string& databasePath);

// The commands and what they take, for the usage text.
const char* AdminUsageText();
