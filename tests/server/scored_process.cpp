/*
 * Runs the server program as a child process for tests and reads its combined standard output and
 * error through one pipe. The constructor forks and execs the program, as another user from a copy
 * in a temporary folder that user can read when a uid is given, and with a file size limit when
 * one is given. WaitForOutput appends pipe data to a text buffer, which WaitUntilListening and
 * Wait build on. The destructor kills and reaps a child that Wait has not yet collected.
 */
#include "server/scored_process.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <thread>

ReachableFolder::ReachableFolder() {
  // mkdtemp replaces the trailing XXXXXX in place, so the pattern string becomes the new folder's
  // path.
  std::string pattern = (std::filesystem::temp_directory_path() / "scored-run-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path = pattern;
  // mkdtemp creates the folder with mode 0700; 0755 lets another user enter it and read it.
  chmod(path.c_str(), 0755);
}

ReachableFolder::~ReachableFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

std::string ReachableFolder::Copy(const std::string& file) {
  const std::string copy = path + "/" + std::filesystem::path(file).filename().string();
  std::filesystem::copy_file(file, copy, std::filesystem::copy_options::overwrite_existing);
  // 0755 lets the other user read and run the copy.
  chmod(copy.c_str(), 0755);
  return copy;
}

std::string ReachableFolder::WithCopiedSuppressions(const std::string& variable) {
  const std::string key = "suppressions=";
  size_t at = variable.find(key);
  if (at == std::string::npos) return variable;
  at += key.size();
  // The file name ends at the next colon, which separates options, or at the end;
  // "suppressions=/a/s.txt:verbosity=1" gives /a/s.txt.
  size_t end = variable.find(':', at);
  if (end == std::string::npos) end = variable.size();
  const std::string file = variable.substr(at, end - at);
  // A name that is not a regular file leaves the variable unchanged, and nothing is copied.
  if (!std::filesystem::is_regular_file(file)) return variable;
  return variable.substr(0, at) + Copy(file) + variable.substr(end);
}

ScoredProcess::ScoredProcess(std::vector<std::string> args, int uid, long maxFileBytes,
                             const std::vector<std::string>& added, const std::string& programPath) {
  std::string program = programPath;
  std::vector<std::string> environment;
  // The child gets this process's whole environment, with the added settings after it in the list.
  for (char** e = environ; *e != nullptr; ++e) environment.emplace_back(*e);
  environment.insert(environment.end(), added.begin(), added.end());
  // Another user may not reach the build folder (a clone in a private home):
  // that user runs a copy, with a copy of the leak suppressions beside it.
  if (uid != -1) {
    reachable = std::make_unique<ReachableFolder>();
    program = reachable->Copy(program);
    for (std::string& variable : environment)
      if (variable.rfind("LSAN_OPTIONS=", 0) == 0) variable = reachable->WithCopiedSuppressions(variable);
  }
  // The program's path becomes argv[0], which is also the file execve runs.
  args.insert(args.begin(), program);
  // argv and envp point into args and environment, which stay alive through execve in the child.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& variable : environment) envp.push_back(variable.data());
  envp.push_back(nullptr);
  const std::string folder = reachable ? reachable->path : ".";
  int fds[2];
  // If the pipe fails, no child is started, and pid and output keep -1.
  if (pipe2(fds, O_CLOEXEC) != 0) return;
  pid = fork();
  if (pid == 0) {
    // O_CLOEXEC closes the pipe's own descriptors at execve, but dup2 copies do not inherit that
    // flag, so the program's output still reaches the pipe.
    dup2(fds[1], 1);
    dup2(fds[1], 2);
    close(fds[0]);
    close(fds[1]);
    // setgid must come before setuid, because a process that is no longer root cannot change its
    // group. The group id takes the uid's value, and any failure exits with 127.
    if (uid != -1 && (setgid(static_cast<gid_t>(uid)) != 0 || setuid(static_cast<uid_t>(uid)) != 0 ||
                      chdir(folder.c_str()) != 0)) {
      _exit(127);
    }
    if (maxFileBytes > 0) {
      // Writes past the limit then fail with EFBIG, as on a full disk,
      // instead of ending the program with SIGXFSZ.
      signal(SIGXFSZ, SIG_IGN);
      // The soft and the hard limit are both set to the same size.
      const rlimit limit{static_cast<rlim_t>(maxFileBytes), static_cast<rlim_t>(maxFileBytes)};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    execve(argv[0], argv.data(), envp.data());
    // execve returns only on failure, and 127 then marks the program as not run.
    _exit(127);
  }
  // The parent closes the write end, so its reads see end of file once the child's copies are
  // closed.
  close(fds[1]);
  output = fds[0];
}

ScoredProcess::~ScoredProcess() {
  // A child that Wait has not collected is killed and reaped here, so no zombie remains.
  if (pid > 0 && !exited) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  if (output >= 0) close(output);
}

bool ScoredProcess::WaitForOutput(const std::string& wanted, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  // text builds up across calls, so output that arrived in an earlier call matches at once.
  while (text.find(wanted) == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{output, POLLIN, 0};
    // The remaining time is recomputed each round, so the whole wait stays within timeoutMs; a
    // timeout or an error returns false.
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
    char buffer[4096];
    const ssize_t n = read(output, buffer, sizeof buffer);
    // 0 is end of file, meaning the program's side of the pipe is closed.
    if (n <= 0) return false;
    text.append(buffer, static_cast<size_t>(n));
  }
  return true;
}

int ScoredProcess::WaitUntilListening() {
  const std::string mark = "listening on http://127.0.0.1:";
  // Waiting for " with " as well makes sure the port digits have fully arrived in text and were
  // not cut off mid-read.
  if (!WaitForOutput(mark) || !WaitForOutput(" with ")) return 0;
  // atoi stops at the first non-digit after the port.
  return std::atoi(text.c_str() + text.find(mark) + mark.size());
}

int ScoredProcess::Wait(int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > end) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  exited = true;
  // The string is one the program is not expected to print, so reading goes on until end of file
  // or 200 ms, collecting the last output.
  WaitForOutput("\x01", 200);  // collect what is left in the pipe
  // A death by signal returns -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void ScoredProcess::Signal(int signal) { kill(pid, signal); }

int ScoredProcess::OpenDescriptors() const {
  DIR* dir = opendir(("/proc/" + std::to_string(pid) + "/fd").c_str());
  if (!dir) return -1;
  int count = 0;
  while (const dirent* entry = readdir(dir)) {
    // Skips the "." and ".." entries.
    if (entry->d_name[0] != '.') ++count;
  }
  closedir(dir);
  return count;
}

std::vector<std::string> ServeArgs(const std::string& folder, const char* rateLimit) {
  return {"--port", "0", "--db", folder + "/scores.db", "--rate-limit", rateLimit, "--count-unverified"};
}
