#pragma once
// The download layer over libcurl: a synchronous HTTP GET whose answer body
// is kept in memory, with a progress report telling whether any data arrived.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

// Told about each piece of the answer as it arrives, on the downloading
// thread; one per request, used only by the thread that made it.
class urlsubmitCallback {
 public:
  // A progress count above 0 means data has arrived.
  void OnProgress(uint64_t progress) {
    if (progress > 0) progressed = true;
  }
  bool Progressed() const { return progressed; }

 private:
  bool progressed = false;
};

// Answers beyond this size are cut off; a rank answer needs a few bytes.
constexpr size_t kMaxAnswerBytes = 64 * 1024;

// Time-outs that keep a silent server from holding a thread for long.
constexpr long kConnectTimeoutMs = 3000;
constexpr long kTotalTimeoutMs = 5000;

// Readies libcurl once for the whole program. It is never shut down again:
// a request still waiting when the program ends must not find it gone.
void PrepareDownloads();

struct Download {
  bool completed = false;  // the whole answer arrived, with no error status
  long status = 0;         // the HTTP status, 0 when none arrived
  std::string body;        // at most kMaxAnswerBytes
};

// GETs the http or https URL; redirects are not followed. HTTP errors
// deliver no body; the callback tells whether data arrived. An answer longer
// than maxBytes is cut off (not completed).
Download DownloadAnswer(const std::string& url, urlsubmitCallback& callback,
                        size_t maxBytes = kMaxAnswerBytes);

// An upload may wait for the server to replay the game before it answers.
constexpr long kUploadTimeoutMs = 30000;

// POSTs the bytes (none: an empty body with Content-Length: 0) to the http or
// https URL and keeps the answer whatever its status, so that a refusal can
// be read. completed: an answer arrived whole; status 0: the server could not
// be reached or the transfer broke off.
Download PostAnswer(const std::string& url, const std::string& body, const char* contentType);

// How far a larger download has come, read by another thread while it runs.
struct DownloadProgress {
  std::atomic<uint64_t> received{0};  // body bytes so far
  std::atomic<uint64_t> expected{0};  // the announced length, 0 when unknown
};

// A replay may take a while on a slow line; a server that sends nothing for
// kStalledDownloadMs is given up on before that.
constexpr long kFileTimeoutMs = 60000;
constexpr long kStalledDownloadMs = 5000;

struct FileDownload {
  long status = 0;         // the HTTP status, 0 when none arrived
  bool completed = false;  // the whole answer arrived
  bool tooLarge = false;   // the body passed maxBytes and was cut off
  std::string body;        // a 200 answer's body, at most maxBytes
  std::string error;       // why the transfer failed, when it did
};

// GETs a whole file from the http or https URL, up to maxBytes, reporting
// its progress; redirects are not followed.
FileDownload DownloadFile(const std::string& url, size_t maxBytes, DownloadProgress& progress);

// Shorter time-outs for tests; ResetDownloadTimeouts puts the usual back.
void SetDownloadTimeouts(long connectMs, long totalMs);
void ResetDownloadTimeouts();
