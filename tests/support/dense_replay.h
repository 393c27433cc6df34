#pragma once
// A recorded game made dense: after each of its first updates, a run of
// updates of 0 ms with the same held input and no presses, as a game loop
// that spins without time passing would record them. Seeking through such a
// game steps many updates for little game time.

#include <cstdint>

#include "replay/replay_format.h"

Replay WithZeroMsRuns(const Replay& game, uint64_t firstUpdates, uint64_t runLength);
