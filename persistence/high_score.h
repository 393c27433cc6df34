#pragma once
// The best score on this machine.

#include <cstdint>
#include <string>

#include "persistence/data_file.h"

// A game played with a ticket from the score server: the ticket's token and
// the game's replay, which go up together. Empty for any other game.
struct GameProof {
  std::string ticket;
  std::string replay;
};

class BestScore {
 public:
  // Reads the best score. A missing or unreadable file leaves it at 0; a
  // file cut short or holding a negative best gives 0 and is kept as
  // "hscore.bad" when a new best replaces it.
  void Load();
  // Submits every score above 0 under the player's name (a game with its
  // proof as an upload, any other the old way), then keeps and writes a new
  // best (never over a file that could not be read). Answers whether the
  // score is a new best.
  bool Record(int32_t score, const std::string& playerName, GameProof proof = {});
  // Whether the score server has verified the best score by its replay.
  bool Verified() const;

  int32_t value = 0;

 private:
  DataFile file_{"hscore"};
};
