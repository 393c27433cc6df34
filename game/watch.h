#pragma once
// Watching a recorded game in the running program, like a video: a match
// of its own runs the recorded updates at their recorded pace times the
// chosen speed, drawn as usual, until the death circle has closed on the
// fall or Escape is pressed; then the title menu returns. Space pauses,
// Left and Right seek ten seconds, [ and ] step the speed, Home goes back to
// the start (shell/watch_controls.h has the gamepad's buttons); a thin bar
// at the bottom shows where it stands. The effects are heard at 1x only: the
// mixer cannot play them faster or slower, and at 8x they would pile up.
// The player's own match is left alone meanwhile, and nothing is saved,
// counted or submitted.

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "frontend/watch_bar.h"
#include "replay/replay_cursor.h"
#include "replay/replay_format.h"

class EngineScreen;
struct Match;

// A recorded game being watched.
struct WatchedGame {
  explicit WatchedGame(Replay replay) : cursor(std::move(replay)) {}

  ReplayCursor cursor;
  bool wasNameEntry = false;
  bool fromBlack = false;  // the recorded game opened out of black
  // Seconds the bar stays, and where the pointer stood: moving it shows the bar.
  double barLeft = kWatchBarShown + kWatchBarFade;
  int32_t pointerX = 0, pointerY = 0;
};

// The game screen's watching: the game being watched, if any, and one asked
// for during an update, to start when it is over.
struct WatchState {
  std::unique_ptr<WatchedGame> game;
  std::optional<Replay> requested;
};

// Recorded updates run in one frame at most at 1x, whatever their time
// steps (a faster speed allows as many more): a long run of 0 ms updates
// plays out over several frames, and the window keeps drawing and reading
// its input meanwhile. Catching up a whole stall at 60 frames a second
// takes 15; the rest is for the 0 ms updates a real recording holds.
constexpr uint64_t kMostWatchedUpdatesPerFrame = 256;
// Recorded updates a seek steps in one frame at most: as many as the fastest
// speed plays in one. A seek through a long run of 0 ms updates goes on over
// several frames, the bar showing how far it has come, and the keys pressed
// meanwhile are read frame by frame as always.
constexpr uint64_t kMostSeekUpdatesPerFrame =
    kMostWatchedUpdatesPerFrame * uint64_t(kReplaySpeedQuarters[kReplaySpeedCount - 1] / 4);
// How far a press of Left or Right seeks.
constexpr int64_t kWatchSeekMs = 10'000;

// Starts at once (not during an update). A replay from a file or from a
// server is watched the same way.
void StartWatching(EngineScreen& screen, Replay replay);
// Starts when the current update is over: for choices made during one.
void WatchAfterThisUpdate(EngineScreen& screen, Replay replay);
void StartRequestedWatching(EngineScreen& screen);

bool Watching(const EngineScreen& screen);
// The match being watched; only while Watching().
const Match& WatchedMatch(const EngineScreen& screen);
// One update of the main loop while watching, with its time step: the
// watching keys, then the recorded updates the time owes.
void UpdateWatching(EngineScreen& screen, double seconds);
void StopWatching(EngineScreen& screen);
// Recorded updates shown so far, and their game time.
uint64_t WatchedUpdates(const EngineScreen& screen);
uint64_t WatchedTimeMs(const EngineScreen& screen);
// The speed in quarters (4 is 1x), and whether watching is paused.
int32_t WatchSpeedQuarters(const EngineScreen& screen);
bool WatchPaused(const EngineScreen& screen);
// The bar at the bottom while watching; needs a projection at rest.
void DrawWatchingBar(EngineScreen& screen);
