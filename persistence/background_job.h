#pragma once
// One piece of network work on a detached thread, owned by whoever waits for
// it (a page): the main thread starts it, reads its progress and takes its
// result once it is done, and never waits. A job given up on finishes
// alone within the download time-outs; its result is then dropped.

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include "persistence/url_download.h"

template <typename Result>
class BackgroundJob {
 public:
  // Starts the work unless a job is under way; false when no thread could
  // be started.
  bool Start(std::function<Result(DownloadProgress&)> work) {
    if (Running()) return false;
    auto shared = std::make_shared<Shared>();
    try {
      std::thread([shared, work = std::move(work)] {
        shared->result = work(shared->progress);
        shared->done.store(true, std::memory_order_release);
      }).detach();
    } catch (const std::system_error&) {
      return false;
    }
    shared_ = std::move(shared);
    return true;
  }
  bool Running() const { return shared_ && !shared_->done.load(std::memory_order_acquire); }
  // The result, once, when the job is done.
  std::optional<Result> Take() {
    if (!shared_ || !shared_->done.load(std::memory_order_acquire)) return std::nullopt;
    std::optional<Result> result = std::move(shared_->result);
    shared_.reset();
    return result;
  }
  // The share of the download done so far, from 0 to 1; 0 while unknown.
  float Progress() const {
    if (!shared_) return 0.0f;
    const uint64_t expected = shared_->progress.expected.load();
    if (expected == 0) return 0.0f;
    const uint64_t received = shared_->progress.received.load();
    return received >= expected ? 1.0f : float(received) / float(expected);
  }
  void GiveUp() { shared_.reset(); }

 private:
  struct Shared {
    std::atomic<bool> done{false};
    std::optional<Result> result;
    DownloadProgress progress;
  };
  std::shared_ptr<Shared> shared_;
};
