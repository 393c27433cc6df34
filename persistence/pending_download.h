#pragma once
// One background request (persistence/background_download.h) as the page
// that waits for it holds it: the page starts it, reads its progress and
// takes its answer once it is there, and never waits. A request given up on
// still finishes within its time-outs; its answer is then dropped.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "persistence/background_download.h"
#include "persistence/url_download.h"

class PendingDownload {
 public:
  // A GET of a short answer (a board), or of a file (a replay) with its
  // progress. Gives up any earlier request; false when none could be started.
  bool Get(const std::string& url);
  bool GetFile(const std::string& url, size_t maxBytes);

  // Started and its answer not yet taken.
  bool Waiting() const { return shared_ != nullptr; }
  // The answer, once, when it has arrived.
  std::optional<Download> Take();
  // The share of a file come so far, from 0 to 1; 0 while unknown.
  float Progress() const;
  void GiveUp() { shared_.reset(); }

 private:
  // Shared with the request, which answers on its own thread on the desktop.
  struct Shared {
    std::mutex lock;
    std::optional<Download> answer;
    std::atomic<uint64_t> received{0};
    std::atomic<uint64_t> expected{0};
  };
  static DownloadAnswered Answered(std::shared_ptr<Shared> shared);
  std::shared_ptr<Shared> shared_;
};
