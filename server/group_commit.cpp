/*
 * Each submitter queues a pointer to a Waiting on its own stack and blocks on its future. The
 * writer thread swaps out the whole queue, commits it in one call and sets every promise to that
 * one result.
 */
#include "server/group_commit.h"

#include <ctime>
#include <future>

struct GroupCommit::Waiting {
  PendingScore score;
  std::promise<bool> done;
};

GroupCommit::GroupCommit(Commit commit) : commit(std::move(commit)) {
  writer = std::thread([this] { Loop(); });
}

GroupCommit::~GroupCommit() { Close(); }

bool GroupCommit::Submit(const std::string& game, const std::string& name, int32_t score) {
  // The writer reads this stack object until it sets the promise, and done.get() below holds the
  // frame until then. The PendingScore refers to the caller's game and name for the same span.
  Waiting waiting{{game, name, score, static_cast<int64_t>(std::time(nullptr))}, {}};
  std::future<bool> done = waiting.done.get_future();
  {
    std::lock_guard<std::mutex> lock(mutex);
    // Once closing is set, new submissions are refused at once instead of queued.
    if (closing) return false;
    queue.push_back(&waiting);
  }
  ready.notify_one();
  return done.get();
}

void GroupCommit::Loop() {
  std::vector<Waiting*> batch;
  std::vector<const PendingScore*> scores;
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(mutex);
      ready.wait(lock, [this] { return !queue.empty() || closing; });
      // On close the loop keeps taking batches while anything is queued and exits only when the
      // queue is empty.
      if (queue.empty()) return;  // closing, and nothing left to write
      // Batch is empty here, so after the swap the queue is empty and the two vectors trade
      // buffers without reallocating.
      batch.swap(queue);
    }
    scores.clear();
    for (const Waiting* w : batch) scores.push_back(&w->score);
    // commit runs without the lock, so new submissions collect into the next batch meanwhile.
    const bool stored = commit(scores);
    for (Waiting* w : batch) w->done.set_value(stored);
    batch.clear();
  }
}

void GroupCommit::Close() {
  {
    std::lock_guard<std::mutex> lock(mutex);
    closing = true;
  }
  ready.notify_all();
  // Close also runs from the destructor, and joinable skips the second join.
  if (writer.joinable()) writer.join();
}
