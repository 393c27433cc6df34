#include "server/line_output.h"

#include <limits.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace {

// How long the destructor waits for a stuck output.
constexpr double kFinalFlushSeconds = 0.4;
// How often a count of repeats still going on is told.
constexpr double kRepeatsEvery = 60;

double Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// 2970 as "2,970".
std::string WithCommas(size_t n) {
  const std::string digits = std::to_string(n);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

}  // namespace

LineOutput::LineOutput(int fd, size_t maxWaitingBytes, bool collapseRepeats)
    : fd(fd),
      maxWaiting(maxWaitingBytes),
      collapseRepeats(collapseRepeats),
      thread([this] { Run(); }) {}

LineOutput::~LineOutput() {
  {
    std::lock_guard<std::mutex> lock(mutex);
    TellRepeats();
  }
  wake.notify_one();
  Flush(kFinalFlushSeconds);
  {
    std::lock_guard<std::mutex> lock(mutex);
    stopping = true;
  }
  wake.notify_all();
  thread.join();
}

void LineOutput::Write(const std::string& line) {
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (collapseRepeats && line == lastLine) {
      if (repeats++ == 0) repeatsToldAt = Now();
      if (Now() - repeatsToldAt < kRepeatsEvery) return;
      TellRepeats();
    } else {
      TellRepeats();
      if (collapseRepeats) lastLine = line;
      Queue(line);
    }
  }
  wake.notify_one();
}

void LineOutput::Queue(const std::string& line) {
  if (waiting.size() + line.size() + 1 > maxWaiting) {
    ++lost;
    return;
  }
  waiting += line;
  waiting += '\n';
}

void LineOutput::TellRepeats() {
  if (repeats == 0) return;
  Queue("brinebash-scored: ... " + WithCommas(repeats) + " more like this");
  repeats = 0;
  repeatsToldAt = Now();
}

bool LineOutput::Flush(double seconds) {
  std::unique_lock<std::mutex> lock(mutex);
  return drained.wait_for(lock, std::chrono::duration<double>(seconds),
                          [this] { return waiting.empty() && !writing && lost == 0; });
}

void LineOutput::Run() {
  std::unique_lock<std::mutex> lock(mutex);
  for (;;) {
    wake.wait(lock, [this] { return stopping || !waiting.empty(); });
    if (waiting.empty()) return;  // stopping with nothing left
    std::string text;
    text.swap(waiting);
    writing = true;
    lock.unlock();
    const bool written = WriteAll(text);
    lock.lock();
    writing = false;
    if (written && waiting.empty() && lost > 0) {
      // The output takes lines again: say how many it missed.
      waiting = "brinebash-scored: " + std::to_string(lost) +
                " lines of output were lost while the output was not being read\n";
      lost = 0;
      continue;
    }
    if (!written) return;  // stopping on an output that takes nothing
    if (waiting.empty()) drained.notify_all();
  }
}

// Writes in pieces of at most PIPE_BUF bytes, each once poll says the output
// has room, so the thread never sits in write() on a full pipe and sees
// `stopping` within a tenth of a second.
bool LineOutput::WriteAll(const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    pollfd p{fd, POLLOUT, 0};
    const int ready = poll(&p, 1, 100);
    if (ready < 0 && errno != EINTR) return false;
    if (ready <= 0) {
      std::lock_guard<std::mutex> lock(mutex);
      if (stopping) return false;
      continue;
    }
    if (p.revents & (POLLERR | POLLNVAL)) return false;
    const ssize_t n = write(fd, text.data() + done, std::min<size_t>(text.size() - done, PIPE_BUF));
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return false;  // a closed output: nothing more can be written
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

LineOutput& StandardOutput() {
  static LineOutput output(STDOUT_FILENO, 256 * 1024);
  return output;
}

LineOutput& StandardError() {
  static LineOutput output(STDERR_FILENO, 64 * 1024, /*collapseRepeats=*/true);
  return output;
}
