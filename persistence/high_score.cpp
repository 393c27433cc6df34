#include "persistence/high_score.h"

#include <string>

#include "persistence/data_file.h"
#include "persistence/data_folder.h"
#include "persistence/little_endian.h"
#include "persistence/profile.h"
#include "persistence/score_client.h"
#include "persistence/verified_best.h"

int32_t bestScore = 0;

namespace {
DataFile highScoreFile("hscore");
}  // namespace

void LoadBestScore() {
  std::optional<std::string> bytes = highScoreFile.Load(4);
  if (!bytes) return;
  int32_t stored = bytes->size() == 4 ? Int32At(*bytes, 0) : -1;
  // A file cut short or a negative best can only come from damage.
  if (stored < 0) {
    highScoreFile.MarkDamaged(bytes->size() != 4 ? "it holds " + std::to_string(bytes->size()) +
                                                       " of its 4 bytes"
                                                 : "its best score is negative (" +
                                                       std::to_string(stored) + ")");
    bestScore = 0;
    return;
  }
  bestScore = stored;
}

bool RecordScore(int32_t score, GameProof proof) {
  if (score > 0) {
    auto* record = new SubmitScoreRecord{score, CurrentUserName()};
    if (!proof.ticket.empty() && !proof.replay.empty()) {
      record->ticket = std::move(proof.ticket);
      record->replay = std::move(proof.replay);
    }
    StartScoreSubmission(record);
  }
  if (score <= bestScore) return false;
  std::string bytes;
  AppendInt32(bytes, score);
  highScoreFile.Save(bytes);
  bestScore = score;
  return true;
}

bool BestScoreVerified() { return bestScore > 0 && VerifiedScore(DataFolder()) == bestScore; }

void ResetHighScore() {
  bestScore = 0;
  highScoreFile.Reset();
}
