/*
 * Starts child programs with fork and execve and tracks each one by pid until it is reaped. The
 * constructor builds the environment and argument arrays before forking; the child then only
 * rearranges descriptors, changes folder and executes. Running is the only place that reaps: once
 * waitpid reports the end, it stores the ExitStatus and sets pid to -1, and WaitFor, Signal, Stop
 * and the destructor all go through it. Moving hands over the pid and status and leaves the source
 * with nothing to stop or reap.
 */
#include "playthrough/support/process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace {

// A status that shows neither an exit nor a signal leaves exited false and both numbers 0.
ExitStatus FromWaitStatus(int raw) {
  ExitStatus status;
  if (WIFEXITED(raw)) {
    status.exited = true;
    status.code = WEXITSTATUS(raw);
  } else if (WIFSIGNALED(raw)) {
    status.signal = WTERMSIG(raw);
  }
  return status;
}

}  // namespace

std::string ExitStatus::Describe() const {
  if (exited) return "exit status " + std::to_string(code);
  return std::string("killed by signal ") + std::to_string(signal) + " (" + strsignal(signal) + ")";
}

double NowSeconds() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

void SleepSeconds(double seconds) {
  if (seconds <= 0) return;
  timespec t;
  t.tv_sec = time_t(seconds);
  // For example, 1.25 s becomes tv_sec 1 and tv_nsec 250000000.
  t.tv_nsec = long((seconds - double(t.tv_sec)) * 1e9);
  // nanosleep writes the time still left back into t, so an interrupted sleep resumes for only the
  // remainder.
  while (nanosleep(&t, &t) != 0 && errno == EINTR) {
  }
}

ChildProcess::ChildProcess(const SpawnOptions& options) {
  // Everything the child needs is made before the fork: after it, the child
  // only calls what is safe in a copy of a threaded process.
  std::map<std::string, std::string> env;
  for (char** e = environ; *e; ++e) {
    const char* equals = std::strchr(*e, '=');
    // The name ends at the first '=', so a value may itself hold '='; entries without '=' are
    // dropped.
    if (equals) env[std::string(*e, size_t(equals - *e))] = equals + 1;
  }
  // Options override inherited variables, and an empty optional erases one. std::map hands the
  // child its environment sorted by name.
  for (const auto& [name, value] : options.env) {
    if (value) {
      env[name] = *value;
    } else {
      env.erase(name);
    }
  }
  std::vector<std::string> envText;
  for (const auto& [name, value] : env) envText.push_back(name + "=" + value);
  std::vector<char*> envp;
  // envp and argv point into envText and args, which live until the constructor returns, and so
  // past execve in the child.
  for (auto& text : envText) envp.push_back(text.data());
  envp.push_back(nullptr);
  std::vector<std::string> args = options.argv;
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  pid = fork();
  // In the parent, pid is the child's pid; when fork fails it is -1, so Started stays false.
  if (pid != 0) return;
  if (options.descriptor3 >= 0) {
    // dup2 onto the same number would not clear close-on-exec, so descriptor 3 itself only has its
    // flags cleared.
    if (options.descriptor3 == 3) {
      fcntl(3, F_SETFD, 0);
    } else {
      dup2(options.descriptor3, 3);
    }
  }
  // Exit code 126 marks a failed setup in the child, and 127 a failed execve; the parent sees both
  // as ordinary exit codes.
  if (!options.workingFolder.empty() && chdir(options.workingFolder.c_str()) != 0) _exit(126);
  auto redirect = [](const std::string& path, int target) {
    if (path.empty()) return;
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) _exit(126);
    dup2(fd, target);
    close(fd);
  };
  redirect(options.stdoutPath, 1);
  redirect(options.stderrPath, 2);
  // Standard input comes from /dev/null when it opens, so the child reads nothing from the test's
  // input.
  int devNull = open("/dev/null", O_RDONLY);
  if (devNull >= 0) {
    dup2(devNull, 0);
    close(devNull);
  }
  // A child of its own group, so that signals aimed at it reach nothing else.
  setpgid(0, 0);
  // execve does not search PATH, so argv[0] must be a path to the program.
  execve(argv[0], argv.data(), envp.data());
  _exit(127);
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept : pid(other.pid), status(other.status) {
  other.pid = -1;
  other.status.reset();
}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
  if (this != &other) {
    // A child still owned by the target is stopped at once: with a grace of 0, SIGTERM is followed
    // straight away by SIGKILL.
    if (Running()) Stop(0.0);
    pid = other.pid;
    status = other.status;
    other.pid = -1;
    other.status.reset();
  }
  return *this;
}

ChildProcess::~ChildProcess() {
  if (Running()) {
    kill(pid, SIGKILL);
    int raw = 0;
    // waitpid blocks after SIGKILL so the child is reaped and leaves no zombie; EINTR only repeats
    // the wait.
    while (waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
    }
  }
}

bool ChildProcess::Running() {
  if (pid <= 0) return false;
  int raw = 0;
  pid_t got = waitpid(pid, &raw, WNOHANG);
  if (got == pid) {
    status = FromWaitStatus(raw);
    pid = -1;
    return false;
  }
  // With WNOHANG, 0 means still running; -1 gives false without recording a status.
  return got == 0;
}

// Polls every 10 ms and returns the status once the child ended, or nullopt at the deadline. A
// child never started has no status and returns nullopt at once.
std::optional<ExitStatus> ChildProcess::WaitFor(double seconds) {
  const double end = NowSeconds() + seconds;
  while (Running()) {
    if (NowSeconds() >= end) return std::nullopt;
    SleepSeconds(0.01);
  }
  return status;
}

void ChildProcess::Signal(int signal) {
  if (Running()) kill(pid, signal);
}

ExitStatus ChildProcess::Stop(double graceSeconds) {
  if (Running()) {
    kill(pid, SIGTERM);
    if (!WaitFor(graceSeconds)) {
      kill(pid, SIGKILL);
      WaitFor(10.0);
    }
  }
  // Gives a default ExitStatus (exited false, signal 0) when there was no child and no recorded
  // end.
  return status.value_or(ExitStatus{});
}
