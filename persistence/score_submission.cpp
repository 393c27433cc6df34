#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "persistence/data_folder.h"
#include "persistence/score_client.h"
#include "persistence/score_server.h"
#include "persistence/upload_answer.h"
#include "persistence/upload_queue.h"
#include "persistence/url_download.h"
#include "persistence/verified_best.h"
#include "shell/report.h"

namespace {

// The queued uploads of an earlier run, to be sent to this server.
struct Resend {
  std::string server;
  std::string dataFolder;
};

// Shared by the main thread and the sender. Made once and never destroyed,
// so a sender still waiting on the server while the program ends never finds
// it gone.
struct Submissions {
  std::mutex lock;
  std::deque<std::unique_ptr<SubmitScoreRecord>> waiting;
  std::optional<Resend> resend;
  bool senderUnderWay = false;
};

Submissions& Queue() {
  static Submissions* submissions = new Submissions();
  return *submissions;
}

// Called with the lock held: starts the sender unless one is under way.
// Whatever it was given stays queued when no thread can start; the next
// submission tries again.
void StartSenderLocked(Submissions& submissions) {
  if (submissions.senderUnderWay) return;
  submissions.senderUnderWay = true;
  try {
    std::thread(SubmitScoreThread).detach();
  } catch (const std::system_error&) {
    submissions.senderUnderWay = false;
  }
}

UploadAnswer Upload(const std::string& server, const std::string& name, const std::string& ticket,
                    const std::string& replay) {
  return ReadUploadAnswer(
      PostAnswer(UploadUrl(server, name, ticket), replay, "application/octet-stream"));
}

// A final answer: a verified score is noted (and its rank shown when it is
// the one asked for), a refusal said in its one line.
void Settle(const UploadAnswer& answer, const std::string& dataFolder) {
  if (answer.outcome == UploadAnswer::Outcome::Verified) {
    NoteVerifiedScore(dataFolder, answer.score);
    if (answer.rankPercent) OfferRankAnswer(answer.score, *answer.rankPercent);
  } else {
    std::fprintf(stderr, "brinebash: %s\n", answer.line.c_str());
    std::fflush(stderr);
  }
}

void Send(const SubmitScoreRecord& record) {
  if (record.ticket.empty()) {
    // Nobody reads the answer.
    urlsubmitCallback callback;
    DownloadAnswer(SubmissionUrl(record.server, record.name, record.score), callback);
    return;
  }
  UploadAnswer answer = Upload(record.server, record.name, record.ticket, record.replay);
  if (answer.outcome != UploadAnswer::Outcome::TryLater) {
    Settle(answer, record.dataFolder);
    return;
  }
  std::string folder = UploadQueueFolder(record.dataFolder);
  if (!QueueUpload(folder, QueuedUpload{record.name, record.ticket, record.replay}))
    ReportOnce("upload queue", "cannot keep a game to send later in " +
                                   (folder.empty() ? std::string("a data folder") : folder));
}

// Oldest first; a server that does not take one for now keeps the rest
// waiting too.
void SendQueued(const Resend& resend) {
  for (const std::string& path : QueuedUploadFiles(UploadQueueFolder(resend.dataFolder))) {
    std::optional<QueuedUpload> upload = ReadQueuedUpload(path);
    if (upload) {
      UploadAnswer answer = Upload(resend.server, upload->name, upload->ticket, upload->replay);
      if (answer.outcome == UploadAnswer::Outcome::TryLater) return;
      Settle(answer, resend.dataFolder);
    }
    RemoveQueuedUpload(path);
  }
}

}  // namespace

void StartScoreSubmission(SubmitScoreRecord* record) {
  if (record == nullptr) return;
  std::unique_ptr<SubmitScoreRecord> owned(record);
  PrepareDownloads();
  if (owned->server.empty()) owned->server = ScoreServerAddress();
  if (owned->dataFolder.empty()) owned->dataFolder = DataFolder();
  Submissions& submissions = Queue();
  std::lock_guard<std::mutex> guard(submissions.lock);
  if (submissions.waiting.size() >= kMaxWaitingSubmissions) {
    ReportOnce("submissions waiting", "the score server is not keeping up: a score was not submitted");
    return;
  }
  submissions.waiting.push_back(std::move(owned));
  StartSenderLocked(submissions);
}

void ResendQueuedUploads() {
  if (!ScoreServerConfigured()) return;
  Resend resend{ScoreServerAddress(), DataFolder()};
  if (QueuedUploadFiles(UploadQueueFolder(resend.dataFolder)).empty()) return;
  PrepareDownloads();
  Submissions& submissions = Queue();
  std::lock_guard<std::mutex> guard(submissions.lock);
  submissions.resend = std::move(resend);
  StartSenderLocked(submissions);
}

void SubmitScoreThread() {
  Submissions& submissions = Queue();
  for (;;) {
    std::unique_ptr<SubmitScoreRecord> record;
    std::optional<Resend> resend;
    {
      std::lock_guard<std::mutex> guard(submissions.lock);
      if (submissions.resend) {
        resend = std::move(submissions.resend);
        submissions.resend.reset();
      } else if (submissions.waiting.empty()) {
        submissions.senderUnderWay = false;
        return;
      } else {
        record = std::move(submissions.waiting.front());
        submissions.waiting.pop_front();
      }
    }
    if (resend) {
      SendQueued(*resend);
    } else {
      Send(*record);
    }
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
  submissions.resend.reset();
}
