/*
 * Each request gets its own Shared block, held by both this object and the background callback.
 * The callback stores the answer under the lock and the progress through atomics; Take and
 * Progress only read the block. Dropping shared_ gives the request up: the callback still writes
 * into its own block, which nobody reads any more.
 */
#include "persistence/pending_download.h"

DownloadAnswered PendingDownload::Answered(std::shared_ptr<Shared> shared) {
  return [shared = std::move(shared)](const Download& answer, bool) {
    std::lock_guard<std::mutex> hold(shared->lock);
    shared->answer = answer;
  };
}

bool PendingDownload::Get(const std::string& url) {
  auto shared = std::make_shared<Shared>();
  // Reset first, so that a request that cannot start leaves Waiting false rather than still
  // pointing at an earlier request.
  shared_.reset();
  if (!GetInBackground(url, Answered(shared))) return false;
  shared_ = std::move(shared);
  return true;
}

bool PendingDownload::GetFile(const std::string& url, size_t maxBytes) {
  auto shared = std::make_shared<Shared>();
  shared_.reset();
  auto progressed = [shared](uint64_t received, uint64_t expected) {
    shared->received = received;
    shared->expected = expected;
  };
  if (!GetFileInBackground(url, maxBytes, Answered(shared), progressed)) return false;
  shared_ = std::move(shared);
  return true;
}

std::optional<Download> PendingDownload::Take() {
  if (!shared_) return std::nullopt;
  std::optional<Download> answer;
  {
    std::lock_guard<std::mutex> hold(shared_->lock);
    answer = std::move(shared_->answer);
  }
  // Only an arrived answer releases the block; while it is empty, Take can be called again.
  if (answer) shared_.reset();
  return answer;
}

float PendingDownload::Progress() const {
  if (!shared_) return 0.0f;
  const uint64_t expected = shared_->expected.load();
  if (expected == 0) return 0.0f;
  const uint64_t received = shared_->received.load();
  return received >= expected ? 1.0f : float(received) / float(expected);
}
