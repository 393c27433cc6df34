/*
 * Carries out operator commands against a ScoreStore and words their answers. Perform checks the
 * command and its argument, then hands off to Moderate, ListHidden or the store's backup.
 * PerformAdmin wraps it: it records each completed action in the store and turns a StoreError into
 * a failed answer. PerformAdminForClient runs a backup into a file beside the database, reads its
 * bytes into the answer's body and deletes the file. Every answer carries one of the kAdmin exit
 * statuses.
 */
#include "server/admin_actions.h"

#include <unistd.h>

#include <ctime>
#include <fstream>
#include <sstream>

#include "server/query.h"
#include "server/score_store.h"

namespace {

// A game id is 1 to 18 decimal digits with no leading zero, so "0" and "007" are refused; any
// 18-digit number fits a signed 64-bit integer.
bool IsGameId(const std::string& text) {
  return !text.empty() && text.size() <= 18 && text[0] != '0' &&
         text.find_first_not_of("0123456789") == std::string::npos;
}

// Formats seconds since the epoch as UTC in ISO 8601 form ending in Z; gmtime_r fills the caller's
// own struct.
std::string UtcTime(int64_t seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm parts{};
  gmtime_r(&t, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

AdminAnswer Moderate(ScoreStore& store, ModerationAction action, const std::string& target) {
  // Game actions check their target as an id, name actions through CheckName. Either failure is a
  // usage error before the store is touched.
  const bool game = action == ModerationAction::HideGame || action == ModerationAction::UnhideGame;
  const bool hide = action == ModerationAction::HideGame || action == ModerationAction::HideName;
  if (game && !IsGameId(target)) return {kAdminUsage, "not a game id: give the number of a stored game", ""};
  if (!game) {
    if (const auto problem = CheckName(target)) return {kAdminUsage, "not a name: " + *problem, ""};
  }
  // The store reports whether the target was found, whether its hidden state changed, and the text
  // naming it for the message.
  const Moderated done = store.Moderate(action, target);
  if (!done.found) {
    return {kAdminUnknown,
            game ? "no game " + target + " is stored; nothing changed"
                 : "no game is stored under the name " + FoldName(target) + " and it is not hidden; nothing changed",
            ""};
  }
  // Hiding what is already hidden, or showing what is shown, still answers done, so PerformAdmin
  // records it like any change.
  if (!done.changed) return {kAdminDone, done.what + (hide ? " was hidden already" : " was not hidden"), ""};
  return {kAdminDone, std::string(hide ? "hid " : "showed again ") + done.what, ""};
}

AdminAnswer ListHidden(ScoreStore& store) {
  int games = 0, names = 0;
  std::string body;
  for (const HiddenEntry& entry : store.ListHidden()) {
    (entry.kind == "game" ? games : names) += 1;
    body += entry.kind + " " + entry.which + " hidden " + UtcTime(entry.hiddenAt) +
            (entry.detail.empty() ? "" : " " + entry.detail) + "\n";
  }
  // The count line picks singular or plural for each, as in "1 game and 2 names hidden".
  return {kAdminDone,
          std::to_string(games) + (games == 1 ? " game" : " games") + " and " + std::to_string(names) +
              (names == 1 ? " name" : " names") + " hidden",
          body};
}

AdminAnswer Perform(ScoreStore& store, const AdminRequest& request, const std::string& backupPath) {
  const std::string& command = request.command;
  // Only list-hidden and backup take no argument; any other command must be one of the four
  // moderation commands, or it is a usage error.
  const bool takesArgument = command != "list-hidden" && command != "backup";
  const bool known = !takesArgument || command == "hide-game" || command == "unhide-game" ||
                     command == "hide-name" || command == "unhide-name";
  if (!known) return {kAdminUsage, "unknown admin command " + command, ""};
  // backup skips the argument check; its target comes in backupPath, not in the request.
  if (takesArgument && request.argument.empty()) return {kAdminUsage, command + " needs an argument", ""};
  if (command == "hide-game") return Moderate(store, ModerationAction::HideGame, request.argument);
  if (command == "unhide-game") return Moderate(store, ModerationAction::UnhideGame, request.argument);
  if (command == "hide-name") return Moderate(store, ModerationAction::HideName, request.argument);
  if (command == "unhide-name") return Moderate(store, ModerationAction::UnhideName, request.argument);
  if (command == "list-hidden") return ListHidden(store);
  if (command == "backup") {
    // The store writes the copy to backupPath; a StoreError from it reaches PerformAdmin's catch.
    store.Backup(backupPath);
    return {kAdminDone, "backed up", ""};
  }
  return {kAdminUsage, "unknown admin command " + command, ""};
}

}  // namespace

AdminAnswer PerformAdmin(ScoreStore& store, const AdminRequest& request, const std::string& backupPath) {
  try {
    AdminAnswer answer = Perform(store, request, backupPath);
    // Only completed actions are recorded, as the command, its argument and the answer line, e.g.
    // "hide-game 42: " followed by the line.
    if (answer.status == kAdminDone) {
      store.RecordAdminAction(request.command + (request.argument.empty() ? "" : " " + request.argument) +
                              ": " + answer.line);
    }
    return answer;
  } catch (const StoreError& e) {
    return {kAdminFailed, request.command + " failed, nothing changed: " + e.what(), ""};
  }
}

AdminAnswer PerformAdminForClient(ScoreStore& store, const AdminRequest& request,
                                  const std::string& databasePath) {
  // Only backup differs; every other command runs with no backup path.
  if (request.command != "backup") return PerformAdmin(store, request, "");
  // The copy's name carries the process id, as in DB.backup-1234, and any file already under that
  // name is removed first.
  const std::string copy = databasePath + ".backup-" + std::to_string(getpid());
  unlink(copy.c_str());
  AdminAnswer answer = PerformAdmin(store, request, copy);
  if (answer.status == kAdminDone) {
    std::ifstream file(copy, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    // !file is true when the copy could not be opened, which turns the answer into a failure.
    if (!file) answer = {kAdminFailed, "backup failed: cannot read the copy back", ""};
    else answer.body = bytes.str();
  }
  // The copy is removed whatever the outcome, so only the body carries its bytes.
  unlink(copy.c_str());
  return answer;
}

// The exit statuses listed here are the kAdmin constants' values.
const char* AdminUsageText() {
  return "Usage: brinebash-scored admin [--db DB] [--db-timeout S] COMMAND [ARGUMENT]\n"
         "The operator's commands, against the database a server uses (the same --db),\n"
         "while it runs or not. Each prints one line; each change is kept in the\n"
         "database with its time.\n"
         "\n"
         "  hide-game ID     take a game off every board, the ranks and its replay\n"
         "  unhide-game ID   show it again\n"
         "  hide-name NAME   take every game under the name (compared as the board\n"
         "                   does: trimmed, any case) off the boards; the name takes\n"
         "                   no new games\n"
         "  unhide-name NAME show them again\n"
         "  list-hidden      the hidden games and names, with when they were hidden\n"
         "  backup FILE      a consistent copy of a live SQLite database in FILE (a new\n"
         "                   file); for PostgreSQL use pg_dump (see the README)\n"
         "\n"
         "Exit status: 0 done, 1 the database could not do it, 2 bad command or\n"
         "argument, 3 no such game or name (nothing changed).\n";
}
