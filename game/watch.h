#pragma once
// Watching a recorded game in the running program: a match of its own runs
// the recorded updates at their recorded pace, drawn and heard as usual,
// until the death circle has closed on the fall or Escape is pressed; then
// the title menu returns. The player's own match is left alone meanwhile,
// and nothing is saved, counted or submitted.

#include <cstdint>

#include "replay/replay_format.h"

class EngineScreen;
struct Match;

// Recorded updates run in one frame at most, whatever their time steps: a
// long run of 0 ms updates plays out over several frames, and the window
// keeps drawing and reading its input meanwhile. Catching up a whole stall
// at 60 frames a second takes 15; the rest is for the 0 ms updates a real
// recording holds.
constexpr uint64_t kMostWatchedUpdatesPerFrame = 256;

// Starts at once (not during an update).
void StartWatching(EngineScreen& screen, Replay replay);
// Starts when the current update is over: for choices made during one.
void WatchAfterThisUpdate(Replay replay);
void StartRequestedWatching(EngineScreen& screen);

bool Watching();
// The match being watched; only while Watching().
const Match& WatchedMatch();
// One update of the main loop while watching, with its time step.
void UpdateWatching(EngineScreen& screen, double seconds);
void StopWatching(EngineScreen& screen);
// Recorded updates shown so far.
uint64_t WatchedUpdates();
