#pragma once
// The replay file: a recorded game as the generator's state at its start and
// the time step and input of every update, with its final score and the
// checksum of its final state. docs/replay-format.md describes the bytes.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "match/game_input.h"

constexpr uint8_t kReplayFormatVersion = 2;
// Longer time steps are stored as this: the game cuts every step far below it.
constexpr uint32_t kLongestRecordedStepMs = 1000;
// Bounds on what a replay file may hold, so that no file can make the game
// read, allocate or replay without end.
constexpr size_t kMostReplayBytes = 8u << 20;
constexpr uint64_t kMostReplayUpdates = 50'000'000;
constexpr uint64_t kMostReplayMs = 24ull * 3600 * 1000;
// Updates of 0 ms in a row. The game loop gives them only while it spins
// out the last millisecond before a frame, each after a poll of the window's
// events (a system call) and a whole update, so a real recording holds at
// most a millisecond's worth: hundreds, a few thousand on the fastest
// machine. Beyond this bound a file is damaged or made to stall a watcher.
constexpr uint64_t kMostZeroMsUpdatesInARow = 16384;
// The game loop draws at most once in this many milliseconds (the shell's
// kFrameIntervalMs) and spins out the last millisecond before a draw at most
// once per frame: after each draw it sleeps until the next is nearly due.
constexpr uint64_t kShortestFrameMs = 16;

// The most updates of 0 ms that a game of `ms` milliseconds can hold: one
// longest run per frame it lasted, and one more for the frame it began in.
// Every other update takes at least a millisecond (the clock's resolution),
// so a game of `ms` milliseconds holds at most ms + this many updates. Frames
// last at least kShortestFrameMs of game time, since an update covers the
// wall-clock time since the one before, and the sub-steps an update is cut
// into, or the stall cap, change what the rules step but not how many
// updates are recorded. (Time the window spends without focus is not game
// time; a player cannot toggle the focus often enough to matter.)
constexpr uint64_t MostZeroMsUpdatesFor(uint64_t ms) {
  return kMostZeroMsUpdatesInARow * (ms / kShortestFrameMs + 1);
}

// How the game stood when the recording began, beyond the generator.
constexpr uint8_t kStartWarningLit = 1 << 0;  // the cannons' warning light was lit
constexpr uint8_t kStartFromBlack = 1 << 1;   // the game opens out of black (from the menu)

struct ReplayHeader {
  uint32_t rulesVersion = 0;
  uint64_t generatorState = 0;
  uint8_t tutorialPage = 0;
  uint8_t startFlags = 0;
  uint64_t updateCount = 0;
  int32_t finalScore = 0;
  uint64_t finalChecksum = 0;
};

struct ReplayStep {
  uint32_t ms = 0;
  GameInput input;
};

// A decoded replay: the header and the coded steps, read one at a time.
struct Replay {
  ReplayHeader header;
  std::string steps;
};

// Codes updates as they come; runs of identical updates take one record.
class ReplayStepWriter {
 public:
  void Append(const ReplayStep& step);
  // The coded steps, with the pending run written out.
  std::string Finish();
  uint64_t updates() const { return updates_; }

 private:
  void FlushRun();

  std::string bytes_;
  ReplayStep previous_;  // what the last written record left
  ReplayStep run_;
  uint64_t runLength_ = 0;
  uint64_t updates_ = 0;
};

// Reads the coded steps back, one update at a time.
class ReplayStepReader {
 public:
  explicit ReplayStepReader(std::string_view steps) : bytes_(steps) {}
  // The next update; false at the end or on a malformed record (problem()).
  bool Next(ReplayStep& step);
  // The rest of the current record at once: its step and how many updates
  // of it are left (at least 1); false as Next.
  bool NextRun(ReplayStep& step, uint64_t& updates);
  const std::string& problem() const { return problem_; }

 private:
  std::string_view bytes_;
  size_t at_ = 0;
  ReplayStep current_;
  uint64_t left_ = 0;  // updates still to give from the current record
  std::string problem_;

  bool ReadRecord();
};

std::string EncodeReplay(const ReplayHeader& header, const std::string& steps);
// Appends the file's checksum to the bytes before it.
std::string SealReplay(std::string body);

// Decodes and checks a whole file: its size, magic, checksum, versions, every
// step record and the update count. On failure, nothing and the reason.
std::optional<Replay> DecodeReplay(std::string_view bytes, std::string& problem);
