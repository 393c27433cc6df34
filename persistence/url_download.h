#pragma once
// The download layer over libcurl: a synchronous HTTP GET whose answer body
// is kept in memory, with a progress report telling whether any data arrived.

#include <cstddef>
#include <cstdint>
#include <functional>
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
  std::string body;        // at most the request's maxBytes
  std::string error;       // why a file's transfer failed, when it did and the layer knows
  bool tooLarge = false;   // a file's body passed maxBytes and was cut off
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

// How far a file has come: its bytes so far and its announced length (0
// when unknown). Called on the thread that downloads it.
using DownloadProgressed = std::function<void(uint64_t received, uint64_t expected)>;

// A replay may take a while on a slow line; a server that sends nothing for
// kStalledDownloadMs is given up on before that.
constexpr long kFileTimeoutMs = 60000;
constexpr long kStalledDownloadMs = 5000;

// GETs a whole file from the http or https URL, up to maxBytes, reporting
// its progress; redirects are not followed. HTTP errors deliver no body.
Download DownloadFile(const std::string& url, size_t maxBytes, const DownloadProgressed& progressed);

// Shorter time-outs for tests; ResetDownloadTimeouts puts the usual back.
void SetDownloadTimeouts(long connectMs, long totalMs);
void ResetDownloadTimeouts();
