#include <atomic>
#include <system_error>
#include <thread>

#include "persistence/answer_file.h"
#include "persistence/score_client.h"
#include "persistence/score_server.h"
#include "persistence/url_download.h"

namespace {
std::atomic<int32_t> submissionThreads{0};
}  // namespace

void StartScoreSubmission(SubmitScoreRecord* record) {
  if (record == nullptr) return;
  PrepareDownloads();
  if (record->server.empty()) record->server = ScoreServerAddress();
  if (record->answerFolder.empty()) record->answerFolder = AnswerFolder();
  submissionThreads += 1;
  try {
    std::thread(SubmitScoreThread, record).detach();
  } catch (const std::system_error&) {
    submissionThreads -= 1;
    delete record;
  }
}

void SubmitScoreThread(SubmitScoreRecord* record) {
  {
    // Nobody reads the answer; without a file it is simply dropped.
    AnswerFile answer(record->answerFolder, "bnb_highscore");
    urlsubmitCallback callback;
    DownloadToFile(SubmissionUrl(record->server, record->name, record->score), answer.Descriptor(), callback);
  }
  delete record;
  submissionThreads -= 1;
}

int32_t SubmissionThreadsUnderWay() { return submissionThreads.load(); }
