#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "persistence/background_download.h"
#include "persistence/data_folder.h"
#include "persistence/score_client.h"
#include "persistence/score_server.h"
#include "persistence/upload_answer.h"
#include "persistence/upload_queue.h"
#include "persistence/verified_best.h"
#include "shell/report.h"

namespace {

// The queued uploads of an earlier run, to be sent to this server.
struct Resend {
  std::string server;
  std::string dataFolder;
};

// Shared by the main thread and the sender's answers. Made once and never
// destroyed, so an answer still on its way while the program ends never
// finds it gone.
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

void SendNext();

void StopSender() {
  Submissions& submissions = Queue();
  std::lock_guard<std::mutex> guard(submissions.lock);
  submissions.senderUnderWay = false;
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

void KeepForLater(const SubmitScoreRecord& record) {
  // Queued when it was handed over: it waits there already.
  if (!record.queuedAt.empty()) return;
  std::string folder = UploadQueueFolder(record.dataFolder);
  if (!QueueUpload(folder, QueuedUpload{record.name, record.ticket, record.replay}))
    ReportOnce("upload queue", "cannot keep a game to send later in " +
                                   (folder.empty() ? std::string("a data folder") : folder));
}

// Sends one record; its answer sends the next. False when the request could
// not be started (a game with a ticket is then kept for later).
bool Send(std::shared_ptr<const SubmitScoreRecord> record) {
  if (record->ticket.empty()) {
    // Nobody reads the answer.
    return GetInBackground(SubmissionUrl(record->server, record->name, record->score),
                           [](const Download&, bool) { SendNext(); });
  }
  const bool started = PostInBackground(
      UploadUrl(record->server, record->name, record->ticket), record->replay,
      "application/octet-stream", [record](const Download& download, bool) {
        const UploadAnswer answer = ReadUploadAnswer(download);
        if (answer.outcome == UploadAnswer::Outcome::TryLater) {
          KeepForLater(*record);
        } else {
          Settle(answer, record->dataFolder);
          if (!record->queuedAt.empty()) RemoveQueuedUpload(record->queuedAt);
        }
        SendNext();
      });
  if (!started) KeepForLater(*record);
  return started;
}

// Sends the queued files from `next` on, oldest first; a server that does not
// take one for now keeps the rest waiting too. False when a request could not
// be started.
bool SendQueued(std::shared_ptr<const Resend> resend, std::shared_ptr<std::vector<std::string>> files,
                size_t next) {
  for (; next < files->size(); ++next) {
    const std::string& path = (*files)[next];
    std::optional<QueuedUpload> upload = ReadQueuedUpload(path);
    if (!upload) {
      RemoveQueuedUpload(path);
      continue;
    }
    return PostInBackground(
        UploadUrl(resend->server, upload->name, upload->ticket), std::move(upload->replay),
        "application/octet-stream", [resend, files, next](const Download& download, bool) {
          const UploadAnswer answer = ReadUploadAnswer(download);
          if (answer.outcome == UploadAnswer::Outcome::TryLater) {
            SendNext();
            return;
          }
          Settle(answer, resend->dataFolder);
          // A game kept for later went up: said in its one line, as a
          // refusal is.
          if (answer.outcome == UploadAnswer::Outcome::Verified) {
            std::fprintf(stderr, "brinebash: a game kept for later was sent and verified, score %d\n",
                         int(answer.score));
            std::fflush(stderr);
          }
          RemoveQueuedUpload((*files)[next]);
          if (!SendQueued(resend, files, next + 1)) StopSender();
        });
  }
  SendNext();
  return true;
}

// Takes the next piece of work, or ends the sender when none is left.
void SendNext() {
  Submissions& submissions = Queue();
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
  bool started = false;
  if (resend) {
    const std::string folder = UploadQueueFolder(resend->dataFolder);
    started = SendQueued(std::make_shared<const Resend>(std::move(*resend)),
                         std::make_shared<std::vector<std::string>>(QueuedUploadFiles(folder)), 0);
  } else {
    started = Send(std::move(record));
  }
  // Nothing can be sent now; whatever still waits goes with the next submission.
  if (!started) StopSender();
}

// Called with the lock held: starts the sender unless one is under way.
void StartSenderLocked(Submissions& submissions, std::unique_lock<std::mutex>& guard) {
  if (submissions.senderUnderWay) return;
  submissions.senderUnderWay = true;
  guard.unlock();
  SendNext();
}

}  // namespace

void StartScoreSubmission(SubmitScoreRecord* record) {
  if (record == nullptr) return;
  std::unique_ptr<SubmitScoreRecord> owned(record);
  if (owned->server.empty()) owned->server = ScoreServerAddress();
  if (owned->dataFolder.empty()) owned->dataFolder = DataFolder();
  // An upload is on disk before it goes: ended before the server has
  // answered, the program sends it at its next start.
  if (!owned->ticket.empty() && !owned->replay.empty())
    QueueUpload(UploadQueueFolder(owned->dataFolder),
                QueuedUpload{owned->name, owned->ticket, owned->replay}, &owned->queuedAt);
  Submissions& submissions = Queue();
  std::unique_lock<std::mutex> guard(submissions.lock);
  if (submissions.waiting.size() >= kMaxWaitingSubmissions) {
    ReportOnce("submissions waiting", "the score server is not keeping up: a score was not submitted");
    return;
  }
  submissions.waiting.push_back(std::move(owned));
  StartSenderLocked(submissions, guard);
}

void ResendQueuedUploads() {
  Resend resend{ScoreServerAddress(), DataFolder()};
  if (QueuedUploadFiles(UploadQueueFolder(resend.dataFolder)).empty()) return;
  Submissions& submissions = Queue();
  std::unique_lock<std::mutex> guard(submissions.lock);
  submissions.resend = std::move(resend);
  StartSenderLocked(submissions, guard);
}

int32_t SubmissionsUnderWay() {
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
