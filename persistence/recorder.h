#pragma once
// Records the game being played, from its start to the fall, by watching
// what is given to the match: how it started, then the time step and input of
// every update. At the fall the replay is written as "last"; when the game's
// score becomes the best score it is kept as "best" too.

#include <cstdint>
#include <string>

struct GameInput;
struct Match;
struct MatchStart;

// As a game starts; fromBlack: it opens out of the menu's black. A game
// started from a score server's ticket keeps the ticket's token with it.
void BeginRecording(const MatchStart& start, bool fromBlack, std::string ticket = {});
// At the start of every update; does nothing unless a game is recorded.
void RecordUpdate(double seconds, const GameInput& input);
// After the update in which the player's figure fell.
void FinishRecording(const Match& match);
// A game left without a fall is not kept.
void DiscardRecording();
// The game that ended last set a new best score.
void KeepLastGameAsBest();

bool RecordingGame();
uint64_t RecordedUpdates();
// The replay of the game that ended last; empty when there is none.
const std::string& LastGameReplay();
// The ticket that game was started from; empty when it had none.
const std::string& LastGameTicket();
void ResetRecorder();
