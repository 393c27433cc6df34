#include <deque>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "persistence/score_client.h"
#include "persistence/score_server.h"
#include "persistence/url_download.h"
#include "shell/report.h"

namespace {

// Shared by the main thread and the sender. Made once and never destroyed,
// so a sender still waiting on the server while the program ends never finds
// it gone.
struct Submissions {
  std::mutex lock;
  std::deque<std::unique_ptr<SubmitScoreRecord>> waiting;
  bool senderUnderWay = false;
};

Submissions& Queue() {
  static Submissions* submissions = new Submissions();
  return *submissions;
}

}  // namespace

void StartScoreSubmission(SubmitScoreRecord* record) {
  if (record == nullptr) return;
  std::unique_ptr<SubmitScoreRecord> owned(record);
  PrepareDownloads();
  if (owned->server.empty()) owned->server = ScoreServerAddress();
  Submissions& submissions = Queue();
  {
    std::lock_guard<std::mutex> guard(submissions.lock);
    if (submissions.waiting.size() >= kMaxWaitingSubmissions) {
      ReportOnce("submissions waiting", "the score server is not keeping up: a score was not submitted");
      return;
    }
    submissions.waiting.push_back(std::move(owned));
    if (submissions.senderUnderWay) return;
    submissions.senderUnderWay = true;
  }
  try {
    std::thread(SubmitScoreThread).detach();
  } catch (const std::system_error&) {
    // The scores stay queued; the next submission tries to start a sender.
    std::lock_guard<std::mutex> guard(submissions.lock);
    submissions.senderUnderWay = false;
  }
}

void SubmitScoreThread() {
  Submissions& submissions = Queue();
  for (;;) {
    std::unique_ptr<SubmitScoreRecord> record;
    {
      std::lock_guard<std::mutex> guard(submissions.lock);
      if (submissions.waiting.empty()) {
        submissions.senderUnderWay = false;
        return;
      }
      record = std::move(submissions.waiting.front());
      submissions.waiting.pop_front();
    }
    // Nobody reads the answer.
    urlsubmitCallback callback;
    DownloadAnswer(SubmissionUrl(record->server, record->name, record->score), callback);
  }
}

int32_t SubmissionThreadsUnderWay() {
  Submissions& submissions = Queue();
  std::lock_guard<std::mutex> guard(submissions.lock);
  return submissions.senderUnderWay ? 1 : 0;
}

size_t WaitingSubmissions() {
  Submissions& submissions = Queue();
  std::lock_guard<std::mutex> guard(submissions.lock);
  return submissions.waiting.size();
}

void DropWaitingSubmissions() {
  Submissions& submissions = Queue();
  std::lock_guard<std::mutex> guard(submissions.lock);
  submissions.waiting.clear();
}
