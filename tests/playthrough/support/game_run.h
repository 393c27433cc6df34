#pragma once
// One run of the real brinebash program on a private X display: by default the
// built program with the repository root as working folder, its data folder and score server
// given through XDG_DATA_HOME and BRINEBASH_SCORE_SERVER, sound on SDL's dummy
// driver, and its output kept in files.

#include <string>
#include <vector>

#include "playthrough/support/process.h"

struct GameRunOptions {
  std::string display;     // ":N"
  std::string dataHome;    // XDG_DATA_HOME, and XDG_CONFIG_HOME and XDG_CACHE_HOME
  std::string serverUrl;   // BRINEBASH_SCORE_SERVER
  std::string logPrefix;   // the run's output goes to PREFIX.out and PREFIX.err
  std::string program = BRINEBASH_EXE;               // as given to exec
  std::string workingFolder = BRINEBASH_SOURCE_DIR;
  std::vector<std::string> arguments;                // after the program name
};

class GameRun {
 public:
  explicit GameRun(const GameRunOptions& options);

  ChildProcess& Process() { return process; }
  // The lines of standard error that belong to a sanitizer report (an
  // AddressSanitizer, LeakSanitizer or UndefinedBehaviorSanitizer finding);
  // empty when there is none.
  std::string SanitizerReport() const;
  std::string ErrorOutput() const;
  const GameRunOptions& Options() const { return options; }

 private:
  GameRunOptions options;
  ChildProcess process;
};

// The profile and best-score files of a data folder.
std::string ProfilePath(const std::string& dataHome);
std::string BestScorePath(const std::string& dataHome);
