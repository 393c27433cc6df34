#pragma once
// Replaying a recorded game: a match of its own is started as the recording
// began and stepped with every recorded update, exactly as it was played.

#include <cstdint>
#include <functional>
#include <string>

#include "match/match.h"
#include "replay/replay_format.h"

// How the recorded game started.
MatchStart ReplayStart(const ReplayHeader& header);
// One recorded update.
MatchEvents ReplayUpdate(Match& match, const ReplayStep& step);

struct ReplayCheck {
  int32_t score = 0;
  uint64_t checksum = 0;
  uint64_t updatesRun = 0;
  bool fell = false;  // the player's figure fell in the last update, not before
  bool matches = false;
  bool stopped = false;  // keepGoing said no before the end
  std::string problem;   // why it does not match
};

// Asked every kUpdatesBetweenBudgetChecks updates while a replay is checked;
// answering false stops the check there (a caller's CPU budget).
using KeepChecking = std::function<bool()>;
constexpr uint64_t kUpdatesBetweenBudgetChecks = 4096;

// Replays the whole game in a match of its own and compares its end with the
// recorded one. `afterUpdate` (optional) sees the match after every update,
// decorations and all; without it the match runs without decorations, which
// is quicker and ends the same. `keepGoing` (optional) may stop a check that
// runs too long.
ReplayCheck CheckReplay(const Replay& replay,
                        const std::function<void(const Match&)>& afterUpdate = nullptr,
                        const KeepChecking& keepGoing = nullptr);
