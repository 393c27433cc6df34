#pragma once
// The real score server, brinebash-scored, for a play-through: on a free
// loopback port, with its own database and its request log in a file.

#include <optional>
#include <string>
#include <vector>

#include "playthrough/support/process.h"

struct StoredScore {
  std::string name;
  int score = 0;
};

class ScoreServerRun {
 public:
  // Adds the "SCORE NAME" lines to the database first when `importLines` is
  // not empty, then serves with --log-requests. `folder` gets the database
  // (scores.db), the log (server.log) and the import file. Without tickets
  // (for games on the scripted clock), the old submissions' scores count in
  // the ranks; with them, only verified games do, as on a public server, and
  // the ticket key is made beside the database. Defaults: as the server
  // starts with no options (port 8765, tickets, its database and key under
  // $XDG_DATA_HOME, set to a folder of `folder`), but --log-requests, which
  // only prints; for a process in a network of its own.
  enum class Tickets { No, Yes, Defaults };
  ScoreServerRun(const std::string& folder, const std::vector<std::string>& importLines = {},
                 Tickets tickets = Tickets::No);
  ~ScoreServerRun();

  // Empty when the server did not come up; `Problem` says why.
  const std::string& Url() const { return url; }
  const std::string& Problem() const { return problem; }

  // The targets of the requests answered so far, in order, each with its
  // status ("/projects/hscore_getrank.php?game=brinebash&score=0 200");
  // POSTs (tickets and uploads) too.
  std::vector<std::string> Requests() const;
  std::vector<std::string> RankQueries() const;   // targets of the rank queries only
  std::vector<std::string> Submissions() const;   // targets of the submissions only
  // Waits until at least `count` requests whose target holds `part` were answered.
  bool WaitForRequests(const std::string& part, size_t count, double seconds) const;

  // Stops the server (SIGTERM); its exit status.
  ExitStatus Stop();
  // The scores in the database; read after Stop (the server keeps the
  // database locked while it runs).
  std::optional<std::vector<StoredScore>> StoredScores(std::string* problem) const;

  std::string DatabasePath() const;
  std::string LogPath() const { return folder + "/server.log"; }

 private:
  std::string folder;
  bool defaults = false;
  ChildProcess server;
  std::string url;
  std::string problem;
};
