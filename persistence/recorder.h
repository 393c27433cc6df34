#pragma once
// Records the game being played, from its start to the fall, by watching
// what is given to the match: how it started, then the time step and input of
// every update. At the fall the replay is written as "last"; when the game's
// score becomes the best score it is kept as "best" too.

#include <cstdint>
#include <string>

#include "replay/replay_format.h"

struct GameInput;
struct Match;
struct MatchStart;

class Recorder {
 public:
  // As a game starts; fromBlack: it opens out of the menu's black. A game
  // started from a score server's ticket keeps the ticket's token with it.
  void Begin(const MatchStart& start, bool fromBlack, std::string ticket = {});
  // At the start of every update; does nothing unless a game is recorded.
  void RecordUpdate(double seconds, const GameInput& input);
  // After the update in which the player's figure fell.
  void Finish(const Match& match);
  // A game left without a fall is not kept.
  void Discard() { recording_ = false; }
  // The game that ended last set a new best score.
  void KeepLastGameAsBest();

  bool Recording() const { return recording_; }
  uint64_t Updates() const { return steps_.updates(); }
  // The replay of the game that ended last; empty when there is none.
  const std::string& LastGameReplay() const { return lastGame_; }
  // The ticket that game was started from; empty when it had none.
  const std::string& LastGameTicket() const { return lastGameTicket_; }

 private:
  // Writes a replay file; a folder that takes none is told once.
  void Save(const char* name, const std::string& bytes);

  bool recording_ = false;
  // A step that was no whole number of milliseconds cannot be replayed.
  bool unreplayable_ = false;
  ReplayHeader header_;
  ReplayStepWriter steps_;
  std::string ticket_;
  std::string lastGame_;
  std::string lastGameTicket_;
  bool toldCannotWrite_ = false;
};
