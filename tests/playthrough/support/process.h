#pragma once
// Child processes for the play-throughs: the game, the score server and the
// X server, each started with its own environment, working folder and output
// files, and never left running after the test.

#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

struct SpawnOptions {
  std::vector<std::string> argv;
  // Variables set on top of this process's environment; an empty optional
  // removes the variable.
  std::map<std::string, std::optional<std::string>> env;
  std::string workingFolder;  // empty: this process's
  std::string stdoutPath;     // empty: inherited
  std::string stderrPath;     // empty: inherited
  // An extra descriptor the child gets as descriptor 3 (the X server's
  // -displayfd), or -1.
  int descriptor3 = -1;
};

// How a child ended.
struct ExitStatus {
  bool exited = false;  // false: killed by `signal`
  int code = 0;
  int signal = 0;
  std::string Describe() const;
};

class ChildProcess {
 public:
  ChildProcess() = default;
  explicit ChildProcess(const SpawnOptions& options);
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&& other) noexcept;
  // A child still running is killed (SIGKILL) and reaped.
  ~ChildProcess();

  bool Started() const { return pid > 0 || status.has_value(); }
  pid_t Pid() const { return pid; }
  // True while the child runs; reaps it once it has ended.
  bool Running();
  // Waits up to `seconds` for the child to end.
  std::optional<ExitStatus> WaitFor(double seconds);
  void Signal(int signal);
  // SIGTERM, then SIGKILL after `graceSeconds`; the way it ended.
  ExitStatus Stop(double graceSeconds = 5.0);
  std::optional<ExitStatus> Ended() const { return status; }

 private:
  pid_t pid = -1;
  std::optional<ExitStatus> status;
};

// Seconds on a monotonic clock.
double NowSeconds();
void SleepSeconds(double seconds);
