#pragma once
// A scripted player for whole games: it dodges cannonballs and lets the
// nearest boarder walk into its shove. Used by the headless whole-game test
// and by the scoring play-through, so both play the same way.

#include "support/game_fixture.h"

class EngineScreen;

// The input for one step. With `leave` set, the player walks off the deck.
StepInput ScriptedPlayerMove(const EngineScreen& screen, bool leave);
