#pragma once
// The best score on this machine.

#include <cstdint>

extern int32_t bestScore;

// Reads the best score. A missing or unreadable file leaves it at 0; a file
// cut short or holding a negative best gives 0 and is kept as "hscore.bad"
// when a new best replaces it.
void LoadBestScore();
// Submits every score above 0, then keeps and writes a new best (never over
// a file that could not be read). Answers whether the score is a new best.
bool RecordScore(int32_t score);

// Back to 0, for tests.
void ResetHighScore();
