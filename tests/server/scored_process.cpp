#include "server/scored_process.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

ScoredProcess::ScoredProcess(std::vector<std::string> args, int uid, long maxFileBytes) {
  args.insert(args.begin(), BRINEBASH_SCORED_PATH);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return;
  pid = fork();
  if (pid == 0) {
    dup2(fds[1], 1);
    dup2(fds[1], 2);
    close(fds[0]);
    close(fds[1]);
    if (uid != -1 && (setgid(static_cast<gid_t>(uid)) != 0 || setuid(static_cast<uid_t>(uid)) != 0)) {
      _exit(127);
    }
    if (maxFileBytes > 0) {
      // Writes past the limit then fail with EFBIG, as on a full disk,
      // instead of ending the program with SIGXFSZ.
      signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{static_cast<rlim_t>(maxFileBytes), static_cast<rlim_t>(maxFileBytes)};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(fds[1]);
  output = fds[0];
}

ScoredProcess::~ScoredProcess() {
  if (pid > 0 && !exited) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  if (output >= 0) close(output);
}

bool ScoredProcess::WaitForOutput(const std::string& wanted, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (text.find(wanted) == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{output, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
    char buffer[4096];
    const ssize_t n = read(output, buffer, sizeof buffer);
    if (n <= 0) return false;
    text.append(buffer, static_cast<size_t>(n));
  }
  return true;
}

int ScoredProcess::WaitUntilListening() {
  const std::string mark = "listening on http://127.0.0.1:";
  if (!WaitForOutput(mark) || !WaitForOutput(" with ")) return 0;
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
  WaitForOutput("\x01", 200);  // collect what is left in the pipe
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void ScoredProcess::Signal(int signal) { kill(pid, signal); }

int ScoredProcess::OpenDescriptors() const {
  DIR* dir = opendir(("/proc/" + std::to_string(pid) + "/fd").c_str());
  if (!dir) return -1;
  int count = 0;
  while (const dirent* entry = readdir(dir)) {
    if (entry->d_name[0] != '.') ++count;
  }
  closedir(dir);
  return count;
}

std::vector<std::string> ServeArgs(const std::string& folder, const char* rateLimit) {
  return {"--port", "0", "--db", folder + "/scores.db", "--rate-limit", rateLimit};
}
