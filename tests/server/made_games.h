#pragma once
// Real games for the upload tests, played headless from a chosen generator
// start (a ticket's) and recorded as the game records them: the player
// reads the tutorial's pages for a while (which holds the game but counts as
// game time, so a long game needs no skill), stands, then walks west until it
// falls off the deck.

#include <cstdint>
#include <string>

struct MadeGame {
  std::string replay;  // the replay file's bytes
  int32_t score = 0;
  uint64_t gameMs = 0;  // the sum of its steps
};

// `tutorialMs`: how long the first tutorial page is read (0: no tutorial);
// `standMs`: how long the player stands after that before walking (it may
// fall sooner); `stepMs`: every update's time step. `claimedScore` at 0 or above replaces
// the score written into the file (which is sealed again, as a forger would).
// `padding`: updates of 0 ms added after each update, each moving the pointer
// a pixel and back, so that the file grows and the game stays the same.
// `pointerMoving`: the pointer moves in every update, as a player's mouse
// does, which takes a few bytes an update (a large file).
MadeGame MakeGame(uint64_t generatorState, uint32_t tutorialMs, uint32_t standMs,
                  uint32_t stepMs = 16, int32_t claimedScore = -1, uint32_t padding = 0,
                  bool pointerMoving = false);

// A game of `seconds` of game time in updates of 1 s, each followed by
// 16,383 of 0 ms, on the tutorial's first page, which is never turned (so
// the figure never falls and every update is run): within every cap of the
// replay reader (at most 3,051 seconds), a few dozen KB that cost a verifier
// about the whole CPU budget of a game that long. The steps are made once;
// Replay gives the file for a generator start.
class HeavyGame {
 public:
  explicit HeavyGame(int seconds);
  std::string Replay(uint64_t generatorState) const;

 private:
  uint64_t updates = 0;
  std::string steps;
};

// The generator state in a ticket's text ("...<state>.<issued>.<mac>").
uint64_t TicketState(const std::string& ticket);

// Today's date as the server stamps a game stored now (UTC, YYYY-MM-DD).
std::string TodayUtc();
