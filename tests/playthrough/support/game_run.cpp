/*
 * Starts the game as a child process, with an environment built from GameRunOptions, and reads
 * back what it wrote to standard error. The constructor spawns the program at once, so every
 * option must be set before a GameRun is made; the output files are named from logPrefix.
 */
#include "playthrough/support/game_run.h"

#include <cstdlib>
#include <sstream>

#include "playthrough/support/files.h"
#include "support/gl_driver.h"

namespace {

// The sanitizer settings of ./run-tests, with any the caller set on top.
std::string WithInherited(const std::string& ours, const char* variable) {
  const char* inherited = std::getenv(variable);
  return inherited && *inherited ? ours + ":" + inherited : ours;
}

}  // namespace

GameRun::GameRun(const GameRunOptions& options) : options(options) {
  SpawnOptions spawn;
  // The program path doubles as argv[0], followed by the extra arguments in order.
  spawn.argv = {options.program};
  spawn.argv.insert(spawn.argv.end(), options.arguments.begin(), options.arguments.end());
  spawn.workingFolder = options.workingFolder;
  spawn.stdoutPath = options.logPrefix + ".out";
  spawn.stderrPath = options.logPrefix + ".err";
  spawn.env["DISPLAY"] = options.display;
  spawn.env["SDL_AUDIODRIVER"] = "dummy";
  spawn.env["SDL_VIDEODRIVER"] = "x11";
  spawn.env["LIBGL_ALWAYS_SOFTWARE"] = "1";
  // All three XDG folders point at the one data folder, so whatever the game keeps under them
  // stays inside the test's folder.
  spawn.env["XDG_DATA_HOME"] = options.dataHome;
  spawn.env["XDG_CONFIG_HOME"] = options.dataHome;
  spawn.env["XDG_CACHE_HOME"] = options.dataHome;
  spawn.env["BRINEBASH_SCORE_SERVER"] = options.serverUrl;
  // intercept_tls_get_addr=0 as ./run-tests sets it (a tracer crash at exit).
  spawn.env["ASAN_OPTIONS"] = WithInherited("detect_leaks=1:intercept_tls_get_addr=0", "ASAN_OPTIONS");
  spawn.env["LSAN_OPTIONS"] = WithInherited(
      std::string("suppressions=") + BRINEBASH_SOURCE_DIR + "/tests/lsan.supp:print_suppressions=0",
      "LSAN_OPTIONS");
  spawn.env["UBSAN_OPTIONS"] = WithInherited("print_stacktrace=1:halt_on_error=1", "UBSAN_OPTIONS");
  // LD_PRELOAD is set only when PreloadKeepingGlDriver returns something; an empty result leaves
  // the variable out.
  if (const std::string preload = PreloadKeepingGlDriver(); !preload.empty()) {
    spawn.env["LD_PRELOAD"] = preload;
  }
  process = ChildProcess(spawn);
}

// A missing log file reads as empty output.
std::string GameRun::ErrorOutput() const { return ReadFileBytes(options.logPrefix + ".err").value_or(""); }

std::string GameRun::SanitizerReport() const {
  std::istringstream lines(ErrorOutput());
  std::string report;
  bool inReport = false;
  // Everything from the first line naming a sanitizer or a runtime error to the end of the output
  // is kept, later unrelated lines included.
  for (std::string line; std::getline(lines, line);) {
    if (line.find("Sanitizer") != std::string::npos || line.find("runtime error:") != std::string::npos)
      inReport = true;
    if (inReport) report += line + "\n";
  }
  return report;
}

// Both files lie in a Brinebash folder under the folder passed as XDG_DATA_HOME.
std::string ProfilePath(const std::string& dataHome) { return dataHome + "/Brinebash/profile"; }
std::string BestScorePath(const std::string& dataHome) { return dataHome + "/Brinebash/hscore"; }
