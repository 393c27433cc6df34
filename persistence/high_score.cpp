#include "persistence/high_score.h"

#include <string>

#include "persistence/atomic_file.h"
#include "persistence/data_folder.h"
#include "persistence/little_endian.h"
#include "persistence/profile.h"
#include "persistence/score_client.h"

int32_t bestScore = 0;

namespace {
constexpr const char* kHighScoreFile = "hscore";
}  // namespace

void LoadBestScore() {
  std::optional<std::string> bytes = ReadFileStart(DataFilePath(kHighScoreFile), 4);
  if (bytes && bytes->size() == 4) bestScore = Int32At(*bytes, 0);
}

bool RecordScore(int32_t score) {
  if (score > 0) StartScoreSubmission(new SubmitScoreRecord{score, CurrentUserName()});
  if (score <= bestScore) return false;
  std::string path = PrepareDataFile(kHighScoreFile);
  if (!path.empty()) {
    std::string bytes;
    AppendInt32(bytes, score);
    WriteFileAtomically(path, bytes);
  }
  bestScore = score;
  return true;
}

void ResetHighScore() { bestScore = 0; }
