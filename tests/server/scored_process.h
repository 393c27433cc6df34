#pragma once
// The real brinebash-scored program, run by a test: its standard output and
// error arrive in one pipe that the test reads (or leaves unread).

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

// A fresh folder under the temporary folder that every user may enter and
// read, for what a test runs as another user; removed with its contents.
class ReachableFolder {
 public:
  ReachableFolder();
  ~ReachableFolder();
  ReachableFolder(const ReachableFolder&) = delete;
  ReachableFolder& operator=(const ReachableFolder&) = delete;
  // Copies the file in, readable and runnable by all; answers the copy's path.
  std::string Copy(const std::string& file);
  // An LSAN_OPTIONS=... variable with its suppressions file copied in.
  std::string WithCopiedSuppressions(const std::string& variable);

  std::string path;
};

class ScoredProcess {
 public:
  // Runs the program with the arguments; as the user `uid` when it is not -1
  // (the test must be root for that), then from a copy that user can reach.
  // With `maxFileBytes` above 0, the files it writes cannot grow past that
  // size: a disk that is full for it.
  // `environment`: NAME=VALUE settings added to this process's own.
  // `program`: another build's brinebash-scored instead of this one's.
  explicit ScoredProcess(std::vector<std::string> args, int uid = -1, long maxFileBytes = 0,
                         const std::vector<std::string>& environment = {},
                         const std::string& program = BRINEBASH_SCORED_PATH);
  ~ScoredProcess();
  ScoredProcess(const ScoredProcess&) = delete;
  ScoredProcess& operator=(const ScoredProcess&) = delete;

  // Reads output until it holds `text` or the time is up.
  bool WaitForOutput(const std::string& text, int timeoutMs = 20000);
  // The port from "listening on http://127.0.0.1:PORT", or 0.
  int WaitUntilListening();
  // Waits for the exit and returns the exit status, or -1 (killed, time out).
  int Wait(int timeoutMs = 20000);

  void Signal(int signal);
  pid_t Pid() const { return pid; }
  // Descriptors the running program holds open.
  int OpenDescriptors() const;
  const std::string& Text() const { return text; }

 private:
  pid_t pid = -1;
  int output = -1;
  bool exited = false;
  std::string text;
  std::unique_ptr<ReachableFolder> reachable;
};

// Arguments that serve on a free port with a database in the folder; the old
// submission's scores count in the ranks.
std::vector<std::string> ServeArgs(const std::string& folder, const char* rateLimit = "off");
