#pragma once
// Records the game being played, from RestartGame to the fall: the
// generator's state and how the game stood at its start, then the time step
// and input of every update. At the fall the replay is written as "last";
// when the game's score becomes the best score it is kept as "best" too.
// Nothing is recorded while a replay runs.

#include <cstdint>
#include <string>

class EngineScreen;

// At the start of RestartGame, before it takes any draw.
void BeginRecording(const EngineScreen& screen);
// At the start of every update; does nothing unless a game is recorded.
void RecordUpdate(double seconds);
// After the update in which the player's figure fell.
void FinishRecording(const EngineScreen& screen);
// A game left without a fall is not kept.
void DiscardRecording();
// The game that ended last set a new best score.
void KeepLastGameAsBest();

bool RecordingGame();
uint64_t RecordedUpdates();
// The replay of the game that ended last; empty when there is none.
const std::string& LastGameReplay();
void ResetRecorder();
