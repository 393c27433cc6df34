/*
 * Turns the background file download into a blocking call: the request's answer callback fulfils a
 * shared promise, and the caller waits on its future. FetchRemoteReplay downloads only when the
 * cache has no copy.
 */
#include "persistence/waited_download.h"

#include <future>
#include <memory>

#include "persistence/background_download.h"

Download WaitForFile(const std::string& url, size_t maxBytes) {
  // Shared, as the request's function must be copyable and a promise is not.
  auto answer = std::make_shared<std::promise<Download>>();
  std::future<Download> waited = answer->get_future();
  const bool started = GetFileInBackground(
      url, maxBytes, [answer](const Download& got, bool) { answer->set_value(got); }, nullptr);
  // With no request started, the promise would never be set, so the wait is skipped.
  if (!started) {
    Download none;
    none.error = "cannot start a thread for the download";
    return none;
  }
  return waited.get();
}

RemoteReplay FetchRemoteReplay(const std::string& url, const ReplayCache& cache) {
  if (std::optional<RemoteReplay> kept = CachedReplay(url, cache)) return std::move(*kept);
  return KeepDownloadedReplay(url, url, WaitForFile(url, kMostReplayBytes), cache);
}
