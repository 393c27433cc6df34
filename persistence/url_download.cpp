#include "persistence/url_download.h"

#include <curl/curl.h>

#include <atomic>
#include <mutex>

namespace {

std::atomic<long> connectTimeoutMs{kConnectTimeoutMs};
std::atomic<long> totalTimeoutMs{kTotalTimeoutMs};

struct Transfer {
  std::string* body;
  urlsubmitCallback* callback;
};

size_t WriteAnswer(char* data, size_t size, size_t count, void* user) {
  Transfer* transfer = static_cast<Transfer*>(user);
  size_t bytes = size * count;
  transfer->callback->OnProgress(bytes);
  if (transfer->body->size() + bytes > kMaxAnswerBytes) return 0;  // ends the transfer
  transfer->body->append(data, bytes);
  return bytes;
}

}  // namespace

void PrepareDownloads() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

Download DownloadAnswer(const std::string& url, urlsubmitCallback& callback) {
  PrepareDownloads();
  Download download;
  CURL* curl = curl_easy_init();
  if (curl == nullptr) return download;
  Transfer transfer{&download.body, &callback};
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
#if LIBCURL_VERSION_NUM >= 0x075500
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
#else
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS, long(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
  curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // threads must not use signals for time-outs
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, connectTimeoutMs.load());
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, totalTimeoutMs.load());
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "Brinebash");
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteAnswer);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  download.completed = curl_easy_perform(curl) == CURLE_OK;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &download.status);
  curl_easy_cleanup(curl);
  return download;
}

void SetDownloadTimeouts(long connectMs, long totalMs) {
  connectTimeoutMs = connectMs;
  totalTimeoutMs = totalMs;
}

void ResetDownloadTimeouts() { SetDownloadTimeouts(kConnectTimeoutMs, kTotalTimeoutMs); }
