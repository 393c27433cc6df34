/*
 * Keeps the best score in a 4-byte file "hscore" through DataFile, and submits each positive score
 * to the server before saving a new best. Verified asks the verified-best record whether the
 * server has confirmed that value.
 */
#include "persistence/high_score.h"

#include <string>

#include "persistence/data_folder.h"
#include "persistence/little_endian.h"
#include "persistence/score_client.h"
#include "persistence/verified_best.h"

void BestScore::Load() {
  std::optional<std::string> bytes = file_.Load(4);
  if (!bytes) return;
  int32_t stored = bytes->size() == 4 ? Int32At(*bytes, 0) : -1;
  // A file cut short or a negative best can only come from damage.
  if (stored < 0) {
    file_.MarkDamaged(bytes->size() != 4 ? "it holds " + std::to_string(bytes->size()) + " of its 4 bytes"
                                         : "its best score is negative (" + std::to_string(stored) + ")");
    value = 0;
    return;
  }
  value = stored;
}

bool BestScore::Record(int32_t score, const std::string& playerName, GameProof proof) {
  if (score > 0) {
    // The record is handed to StartScoreSubmission by pointer, and the ticket and replay are
    // attached only when both are present.
    auto* record = new SubmitScoreRecord{score, playerName};
    if (!proof.ticket.empty() && !proof.replay.empty()) {
      record->ticket = std::move(proof.ticket);
      record->replay = std::move(proof.replay);
    }
    StartScoreSubmission(record);
  }
  if (score <= value) return false;
  std::string bytes;
  AppendInt32(bytes, score);
  file_.Save(bytes);
  // value rises even when the save fails, so the new best is still kept in memory.
  value = score;
  return true;
}

bool BestScore::Verified() const { return value > 0 && VerifiedScore(DataFolder()) == value; }
