#pragma once
// Replaying a recorded game on the game screen: the game is started from the
// recorded state and every recorded update is run through the screen's own
// update with the recorded input, exactly as it was played.

#include <cstdint>
#include <functional>
#include <string>

#include "replay/replay_format.h"

class EngineScreen;

// Set while a recorded game is replayed (verified or watched): nothing is
// then recorded, saved or counted for the player.
bool ReplayRunning();
void SetReplayRunning(bool running);

// Starts the recorded game: the generator's and the game's start state as
// recorded, then RestartGame.
void BeginReplayGame(EngineScreen& screen, const ReplayHeader& header);
// One recorded update.
void ReplayUpdate(EngineScreen& screen, const ReplayStep& step);

struct ReplayCheck {
  int32_t score = 0;
  uint64_t checksum = 0;
  uint64_t updatesRun = 0;
  bool fell = false;  // the player's figure fell in the last update, not before
  bool matches = false;
  std::string problem;  // why it does not match
};

// Replays the whole game without drawing anything and compares its end with
// the recorded one. `afterUpdate` (optional) runs after every update.
ReplayCheck CheckReplay(EngineScreen& screen, const Replay& replay,
                        const std::function<void()>& afterUpdate = nullptr);
