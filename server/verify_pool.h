#pragma once
// Worker threads that replay uploaded games, behind a bounded queue shared
// fairly by client address. When the queue is full, a job from an address
// holding less of it than the address holding most pushes out that one's
// newest job (its upload gets 503); otherwise the job is refused at once.
// A free verifier takes the next job from the address with the fewest jobs
// under way, and among those from the one served longest ago. So a flood
// costs the server a fixed amount of memory and CPU, an address cannot keep
// another's uploads out of the queue or off the verifiers, and the threads
// that hand jobs over never wait for a verifier.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct VerifyJob {
  std::function<void()> run;
  // Answers the upload when a fairer job takes its place in the queue, or
  // when the pool stops before it ran. May be empty.
  std::function<void()> pushedOut;
};

class VerifyPool {
 public:
  VerifyPool(int threads, size_t capacity);
  ~VerifyPool();
  VerifyPool(const VerifyPool&) = delete;
  VerifyPool& operator=(const VerifyPool&) = delete;

  // Jobs queued and not yet taken by a verifier.
  size_t Waiting();
  // Queues the job for the client address; false when there is no room for
  // it or the pool is stopping.
  bool TryPost(const std::string& address, VerifyJob job);
  // Tells the jobs under way and those still queued that the server stops:
  // they ask StopAsked() and give up at once rather than replay to the end
  // of their budget. Safe from any thread.
  void AskToStop() { stopAsked = true; }
  bool StopAsked() const { return stopAsked.load(std::memory_order_relaxed); }
  // Drops what is still queued (its uploads go unanswered, as the server
  // stops) and waits for the jobs under way.
  void Stop();

 private:
  struct Address {
    std::deque<VerifyJob> queued;
    int running = 0;
    uint64_t lastServed = 0;  // when a job of it last began, in jobs begun
  };
  void Work();
  // The address whose job runs next; called with jobs queued and the lock held.
  std::map<std::string, Address>::iterator Next();

  const size_t capacity;
  std::mutex mutex;
  std::condition_variable ready;
  std::map<std::string, Address> addresses;  // those with jobs queued or under way
  size_t queued = 0;
  uint64_t begun = 0;
  bool stopping = false;
  std::atomic<bool> stopAsked{false};
  std::vector<std::thread> workers;
};

// One per core.
int DefaultVerifyThreads();
