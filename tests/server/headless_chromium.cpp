/*
 * Runs a headless Chromium for tests and returns what it printed. The first of two fixed paths
 * that can be executed is used. The command line adds a profile in a temporary folder, and stdout
 * and stderr go to files beside it. The browser runs in a process group of its own. It is polled
 * until it exits or the timeout passes, and then the whole group is killed.
 */
#include "server/headless_chromium.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "server/server_test_support.h"

extern char** environ;

std::string FindChromium() {
  for (const char* path : {"/usr/bin/chromium", "/usr/bin/chromium-browser"}) {
    if (access(path, X_OK) == 0) return path;
  }
  // An empty path means no browser was found, and RunHeadlessChromium then returns false without
  // starting anything.
  return "";
}

std::vector<std::string> HeadlessChromiumLine(const std::string& profileFolder) {
  return {FindChromium(),
          "--headless",
          "--no-sandbox",
          "--disable-gpu",
          "--disable-quic",
          "--no-first-run",
          "--disable-background-networking",
          "--disable-component-update",
          "--disable-sync",
          "--hide-scrollbars",
          "--user-data-dir=" + profileFolder};
}

bool RunHeadlessChromium(const std::vector<std::string>& args, std::string* output,
                         int timeoutSeconds) {
  if (FindChromium().empty()) return false;
  TempDir profile;
  std::vector<std::string> line = HeadlessChromiumLine(profile.File("profile"));
  line.insert(line.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers point into `line`, so `line` has to stay alive until posix_spawn returns.
  for (std::string& a : line) argv.push_back(a.data());
  argv.push_back(nullptr);

  const std::string out = profile.File("stdout"), err = profile.File("stderr");
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // A process group of its own, so that its helper processes end with it.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  // A group id of 0 makes the child's own pid the id of its group, so -pid reaches the whole
  // group.
  posix_spawnattr_setpgroup(&attributes, 0);
  pid_t pid = -1;
  const bool started =
      posix_spawn(&pid, argv[0], &files, &attributes, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&files);
  posix_spawnattr_destroy(&attributes);
  if (!started) return false;

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  int status = 0;
  bool exited = false;
  // WNOHANG lets the loop check the deadline every 20 ms instead of blocking.
  while (!(exited = waitpid(pid, &status, WNOHANG) == pid) &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // This runs even after a clean exit, so helper processes still in the group are ended.
  kill(-pid, SIGKILL);  // whatever is left of the group
  // On a timeout the browser was killed above. This reaps it.
  if (!exited) waitpid(pid, &status, 0);

  std::ifstream text(out);
  output->assign(std::istreambuf_iterator<char>(text), std::istreambuf_iterator<char>());
  // The output is filled even on failure. Only stdout is returned, and stderr stays in its file.
  return exited && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
