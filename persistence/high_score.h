#pragma once
// The best score on this machine.

#include <cstdint>
#include <string>

extern int32_t bestScore;

// Reads the best score. A missing or unreadable file leaves it at 0; a file
// cut short or holding a negative best gives 0 and is kept as "hscore.bad"
// when a new best replaces it.
void LoadBestScore();
// A game played with a ticket from the score server: the ticket's token and
// the game's replay, which go up together. Empty for any other game.
struct GameProof {
  std::string ticket;
  std::string replay;
};

// Submits every score above 0 (a game with its proof as an upload, any other
// the old way), then keeps and writes a new best (never over a file that
// could not be read). Answers whether the score is a new best.
bool RecordScore(int32_t score, GameProof proof = {});
// Whether the score server has verified the best score by its replay.
bool BestScoreVerified();

// Back to 0, for tests.
void ResetHighScore();
