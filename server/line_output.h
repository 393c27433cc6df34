#pragma once
// Lines for standard output or standard error, written by a thread of their
// own, so that whoever writes a line never waits on an output that is slow or
// not being read. When too much is waiting, new lines are dropped and counted;
// the count is written as soon as the output takes lines again.
//
// An output for errors may collapse repeats: a line equal to the one before is
// counted rather than written, and the count is told ("... 2,970 more like
// this") when another line comes, once a minute while they go on, and at the
// end. A full disk under load fails thousands of commits alike.

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>

class LineOutput {
 public:
  LineOutput(int fd, size_t maxWaitingBytes, bool collapseRepeats = false);
  // Writes what is waiting if the output takes it within a short time.
  ~LineOutput();
  LineOutput(const LineOutput&) = delete;
  LineOutput& operator=(const LineOutput&) = delete;

  // One line, without its newline. Never blocks on the output.
  void Write(const std::string& line);
  // Waits up to `seconds` until everything is written; false when it is not.
  bool Flush(double seconds);

 private:
  void Run();
  bool WriteAll(const std::string& text);
  // Adds the line to what is waiting, or counts it as lost. With mutex held.
  void Queue(const std::string& line);
  // Queues the count of repeats not yet told. With mutex held.
  void TellRepeats();

  const int fd;
  const size_t maxWaiting;
  const bool collapseRepeats;
  std::string lastLine;
  size_t repeats = 0;        // of lastLine, not yet told
  double repeatsToldAt = 0;  // steady seconds
  std::mutex mutex;
  std::condition_variable wake;
  std::condition_variable drained;
  std::string waiting;
  size_t lost = 0;
  bool writing = false;
  bool stopping = false;
  std::thread thread;
};

// The process's standard output and standard error as LineOutputs.
LineOutput& StandardOutput();
LineOutput& StandardError();
