#pragma once
// The version of the game's rules. A replay is only replayed by the rules it
// was recorded with, so this goes up whenever a change to the game makes a
// recorded game play out differently; tools/rerecord-replays raises it and
// records the regression replays again.

#include <cstdint>

constexpr uint32_t kRulesVersion = 3;
