#pragma once
// The best score on this machine.

#include <cstdint>

extern int32_t bestScore;

// Reads the best score; a missing or short file leaves it at 0.
void LoadBestScore();
// Submits every score above 0, then keeps and writes a new best. Answers
// whether the score is a new best.
bool RecordScore(int32_t score);

// Back to 0, for tests.
void ResetHighScore();
