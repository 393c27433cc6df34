#pragma once
// What the score server's answer to a game's upload means for the game: the
// game was verified (with its score's rank), refused for good (with the one
// line that says why), or not taken now, to be sent again at the next start.

#include <cstdint>
#include <optional>
#include <string>

struct Download;

struct UploadAnswer {
  enum class Outcome { Verified, Refused, TryLater };
  Outcome outcome = Outcome::TryLater;
  int32_t score = 0;                  // Verified: the score the game replayed to
  std::optional<int32_t> rankPercent;  // Verified: its rank, as a rank query gives it
  std::string line;                   // Refused: the line to say, printable text only
};

// No answer at all, 429 and every 5xx are for later; 200 "verified <score>
// <rank>" is a verified game; anything else is a refusal, said by the
// answer's first line when it begins "refused:", or by its status.
UploadAnswer ReadUploadAnswer(const Download& answer);
