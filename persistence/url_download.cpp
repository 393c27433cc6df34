/*
 * Runs blocking HTTP requests through libcurl's easy interface: DownloadAnswer for short GET
 * answers, PostAnswer for POSTs and DownloadFile for larger files with progress reports. Each one
 * fills a Transfer that collects the body, lets StartTransfer set the shared options and
 * time-outs, adds its own options and then performs the request. The time-outs are atomics, so
 * they can be changed while other threads start transfers; every entry point calls
 * PrepareDownloads first.
 */
#include "persistence/url_download.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <mutex>

namespace {

std::atomic<long> connectTimeoutMs{kConnectTimeoutMs};
std::atomic<long> totalTimeoutMs{kTotalTimeoutMs};

struct Transfer {
  std::string* body;
  urlsubmitCallback* callback;
  // The size the body may reach; beyond it WriteAnswer ends the transfer and sets tooLarge.
  size_t maxBytes = kMaxAnswerBytes;
  const DownloadProgressed* progressed = nullptr;
  bool tooLarge = false;
};

size_t WriteAnswer(char* data, size_t size, size_t count, void* user) {
  Transfer* transfer = static_cast<Transfer*>(user);
  // libcurl hands over chunks of size times count bytes. Example: with maxBytes 100 and 90 bytes
  // already kept, a 20-byte chunk is refused whole and the body stays at 90.
  size_t bytes = size * count;
  transfer->callback->OnProgress(bytes);
  if (transfer->body->size() + bytes > transfer->maxBytes) {
    transfer->tooLarge = true;
    return 0;  // ends the transfer
  }
  transfer->body->append(data, bytes);
  return bytes;
}

int ReportProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
  const Transfer* transfer = static_cast<const Transfer*>(user);
  // Negative values are clamped to 0 before the casts to unsigned.
  if (*transfer->progressed) (*transfer->progressed)(uint64_t(std::max<curl_off_t>(now, 0)),
                                                      uint64_t(std::max<curl_off_t>(total, 0)));
  // Returning 0 lets the transfer go on.
  return 0;
}

// A transfer of the URL into the transfer's body: http and https only, no
// redirects, no signals, the connect time-out and the given total one.
CURL* StartTransfer(const std::string& url, Transfer& transfer, long totalMs) {
  CURL* curl = curl_easy_init();
  if (curl == nullptr) return nullptr;
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
#if LIBCURL_VERSION_NUM >= 0x075500
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
#else
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS, long(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // threads must not use signals for time-outs
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, connectTimeoutMs.load());
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, totalMs);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "Brinebash");
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteAnswer);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  return curl;
}

void FinishTransfer(CURL* curl, Download& download) {
  download.completed = curl_easy_perform(curl) == CURLE_OK;
  // The status is read even when perform failed, so an HTTP error refused through FAILONERROR
  // still shows its code.
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &download.status);
  curl_easy_cleanup(curl);
}

}  // namespace

void PrepareDownloads() {
  static std::once_flag once;
  // curl_global_init must not run on several threads at once, so call_once runs it a single time,
  // on whichever thread asks first.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

Download DownloadAnswer(const std::string& url, urlsubmitCallback& callback, size_t maxBytes) {
  PrepareDownloads();
  Download download;
  Transfer transfer{&download.body, &callback, maxBytes};
  CURL* curl = StartTransfer(url, transfer, totalTimeoutMs.load());
  if (curl == nullptr) return download;
  curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
  FinishTransfer(curl, download);
  return download;
}

Download PostAnswer(const std::string& url, const std::string& body, const char* contentType) {
  PrepareDownloads();
  Download download;
  urlsubmitCallback callback;
  Transfer transfer{&download.body, &callback};
  // An upload gets at least kUploadTimeoutMs, however short the shared total is set.
  CURL* curl = StartTransfer(url, transfer, std::max(totalTimeoutMs.load(), kUploadTimeoutMs));
  if (curl == nullptr) return download;
  curl_easy_setopt(curl, CURLOPT_POST, 1L);
  // libcurl reads the body through this pointer without copying it, so body must outlive
  // FinishTransfer below, as the reference parameter does.
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
  // The whole body at once, never "Expect: 100-continue" and a wait for it.
  curl_slist* headers = curl_slist_append(nullptr, "Expect:");
  std::string type = std::string("Content-Type: ") + contentType;
  // If the first append failed, the list is null and no extra headers are sent at all.
  if (headers != nullptr) headers = curl_slist_append(headers, type.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  FinishTransfer(curl, download);
  curl_slist_free_all(headers);
  // Without FAILONERROR a 4xx answer still completes with its body; only a failed transfer reports
  // status 0.
  if (!download.completed) download.status = 0;
  return download;
}

Download DownloadFile(const std::string& url, size_t maxBytes, const DownloadProgressed& progressed) {
  PrepareDownloads();
  Download download;
  urlsubmitCallback callback;
  Transfer transfer{&download.body, &callback, maxBytes, &progressed};
  CURL* curl = StartTransfer(url, transfer, std::max(totalTimeoutMs.load(), kFileTimeoutMs));
  if (curl == nullptr) {
    download.error = "cannot start a download";
    return download;
  }
  char error[CURL_ERROR_SIZE] = "";
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
  // Below one byte a second for the stall time: the server has gone quiet.
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, long(kStalledDownloadMs / 1000));
  // Progress callbacks are off by default; this turns them on for ReportProgress.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, ReportProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
  const CURLcode code = curl_easy_perform(curl);
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &download.status);
  curl_easy_cleanup(curl);
  download.completed = code == CURLE_OK;
  download.tooLarge = transfer.tooLarge;
  if (!download.completed) {
    download.error = error[0] != '\0' ? error : curl_easy_strerror(code);
    // An answer cut off by WriteAnswer gets this message instead of libcurl's.
    if (download.tooLarge) download.error = "the answer is larger than a replay can be";
  }
  return download;
}

void SetDownloadTimeouts(long connectMs, long totalMs) {
  // New values apply only to transfers started afterwards, since each transfer loads them once as
  // it starts.
  connectTimeoutMs = connectMs;
  totalTimeoutMs = totalMs;
}

void ResetDownloadTimeouts() { SetDownloadTimeouts(kConnectTimeoutMs, kTotalTimeoutMs); }
