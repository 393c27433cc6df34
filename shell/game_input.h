#pragma once
// The game's record of one update's input, read from the input state and put
// back into it.

#include "match/game_input.h"

// The game's part of the current input state.
GameInput CurrentGameInput();
// Replaces the input state with one that answers every question a game asks
// exactly as the record says (text entry and the pad's connection, held
// buttons and d-pad, which no game update reads, are left alone).
void ApplyGameInput(const GameInput& input);
