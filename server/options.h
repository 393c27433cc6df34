#pragma once
// The command line of brinebash-scored.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "server/score_server.h"

struct CommandLine {
  ServerOptions server;
  std::string databasePath;  // empty: the default path
  std::string importPath;    // set: import scores from it ("-": standard input) and exit
  std::string keyPath;       // the ticket key; empty: ticket.key in the state folder
  double databaseSeconds = 3;  // PostgreSQL's time to connect or answer a statement
  bool help = false;
};

struct ParsedCommandLine {
  CommandLine line;
  std::string error;  // empty when the arguments are fine
};

// Arguments without the program name. Takes "--option value" and "--option=value".
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args);

std::string UsageText();

// "ADDRESS:PORT" or "[IPv6]:PORT" split in two; nothing when malformed.
std::optional<std::pair<std::string, int>> ParseListenAddress(const std::string& text);

// Under systemd, $STATE_DIRECTORY/scores.db (the first folder when it lists
// several); else $XDG_DATA_HOME/brinebash-scored/scores.db, else
// $HOME/.local/share/brinebash-scored/scores.db; empty when none is set.
std::string DefaultDatabasePath(const char* xdgDataHome, const char* home,
                                const char* stateDirectory);
