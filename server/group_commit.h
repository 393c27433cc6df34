#pragma once
// One writer thread that stores submissions in batches: everything that
// arrived while the previous batch was being committed goes into the next
// one, so that many submissions share one commit. A submission returns only
// once its batch is committed (or failed).

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct PendingScore {
  const std::string& game;
  const std::string& name;
  int32_t score;
  int64_t time;  // seconds since 1970-01-01 UTC
};

class GroupCommit {
 public:
  // Stores one batch; true when it is committed. Called on the writer thread.
  using Commit = std::function<bool(const std::vector<const PendingScore*>&)>;

  explicit GroupCommit(Commit commit);
  ~GroupCommit();
  GroupCommit(const GroupCommit&) = delete;
  GroupCommit& operator=(const GroupCommit&) = delete;

  // Stores the score with the current time; false when its batch failed or
  // the writer is closing.
  bool Submit(const std::string& game, const std::string& name, int32_t score);

  // Commits what is waiting and stops the writer.
  void Close();

 private:
  struct Waiting;
  void Loop();

  Commit commit;
  std::mutex mutex;
  std::condition_variable ready;
  std::vector<Waiting*> queue;
  bool closing = false;
  std::thread writer;
};
