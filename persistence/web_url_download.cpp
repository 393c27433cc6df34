// Downloads in the browser: the page's thread may not wait on the network,
// so every request is handed to the browser (emscripten_fetch, same origin
// as the page) and its answer comes back on the main loop between frames.
// When the score server cannot be reached the page says so once and the
// game plays on offline.

#include <emscripten/fetch.h>

#include <cstring>
#include <memory>

#include "persistence/background_download.h"
#include "shell/report.h"

namespace {

struct PendingFetch {
  DownloadAnswered answered;
  DownloadProgressed progressed;  // a file's, told as its data comes
  std::string body;         // kept alive until the request is sent
  std::string contentType;  // likewise, for the request's headers
  size_t maxBytes = kMaxAnswerBytes;
  bool post = false;
};

// The answer as the desktop's libcurl download gives it: a GET keeps only a
// successful answer's body; a POST keeps whatever answer arrived.
Download AnswerOf(const emscripten_fetch_t& fetch, const PendingFetch& pending, bool success) {
  Download download;
  download.status = fetch.status;
  const bool arrived = fetch.status != 0;
  const bool fits = size_t(fetch.numBytes) <= pending.maxBytes;
  download.completed = arrived && fits && (success || pending.post);
  download.tooLarge = !fits;
  if (download.completed && fetch.data != nullptr)
    download.body.assign(fetch.data, size_t(fetch.numBytes));
  if (pending.post && !download.completed) download.status = 0;
  if (!arrived)
    ReportOnce("score server unreachable", "the score server cannot be reached: playing on without it");
  return download;
}

void Finish(emscripten_fetch_t* fetch, bool success) {
  std::unique_ptr<PendingFetch> pending(static_cast<PendingFetch*>(fetch->userData));
  const Download answer = AnswerOf(*fetch, *pending, success);
  emscripten_fetch_close(fetch);
  pending->answered(answer, !answer.body.empty());
}

void Succeeded(emscripten_fetch_t* fetch) { Finish(fetch, true); }
void Failed(emscripten_fetch_t* fetch) { Finish(fetch, false); }

// The data so far is at dataOffset (numBytes of it handed over, none when
// the answer is loaded to memory whole); totalBytes is the announced length.
void Progressed(emscripten_fetch_t* fetch) {
  const PendingFetch& pending = *static_cast<const PendingFetch*>(fetch->userData);
  if (pending.progressed) pending.progressed(fetch->dataOffset + fetch->numBytes, fetch->totalBytes);
}

bool Start(const std::string& url, std::unique_ptr<PendingFetch> pending, long timeoutMs) {
  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attr.onsuccess = Succeeded;
  attr.onerror = Failed;
  if (pending->progressed) attr.onprogress = Progressed;
  attr.timeoutMSecs = static_cast<unsigned long>(timeoutMs);
  const char* headers[] = {"Content-Type", pending->contentType.c_str(), nullptr};
  if (pending->post) {
    std::strcpy(attr.requestMethod, "POST");
    attr.requestData = pending->body.data();
    attr.requestDataSize = pending->body.size();
    attr.requestHeaders = headers;
  } else {
    std::strcpy(attr.requestMethod, "GET");
  }
  // The request's data and headers are copied as it is sent, before this
  // returns; Finish takes the rest back with the answer.
  PendingFetch* handed = pending.release();
  attr.userData = handed;
  if (emscripten_fetch(&attr, url.c_str()) != nullptr) return true;
  delete handed;
  return false;
}

}  // namespace

void PrepareDownloads() {}

bool GetInBackground(const std::string& url, DownloadAnswered answered, size_t maxBytes) {
  auto pending = std::make_unique<PendingFetch>();
  pending->answered = std::move(answered);
  pending->maxBytes = maxBytes;
  return Start(url, std::move(pending), kTotalTimeoutMs);
}

// The browser gives no stall time-out; the whole file's stands.
bool GetFileInBackground(const std::string& url, size_t maxBytes, DownloadAnswered answered,
                         DownloadProgressed progressed) {
  auto pending = std::make_unique<PendingFetch>();
  pending->answered = std::move(answered);
  pending->progressed = std::move(progressed);
  pending->maxBytes = maxBytes;
  return Start(url, std::move(pending), kFileTimeoutMs);
}

bool PostInBackground(const std::string& url, std::string body, std::string contentType,
                      DownloadAnswered answered) {
  auto pending = std::make_unique<PendingFetch>();
  pending->answered = std::move(answered);
  pending->body = std::move(body);
  pending->contentType = std::move(contentType);
  pending->post = true;
  return Start(url, std::move(pending), kUploadTimeoutMs);
}

// The browser's own time-outs stand; shorter ones are for the desktop's tests.
void SetDownloadTimeouts(long, long) {}
void ResetDownloadTimeouts() {}
