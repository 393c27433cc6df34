#pragma once
// The regression replays under tests/replay/data, read for tests that step
// matches by them.

#include <string>
#include <vector>

#include "replay/replay_format.h"

// Every replay file there, sorted by name.
std::vector<Replay> RegressionReplayFiles();
