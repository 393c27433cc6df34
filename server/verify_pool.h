#pragma once
// Worker threads that replay uploaded games, behind a bounded queue: when the
// queue is full a job is refused at once (the upload gets 503), so a flood of
// uploads costs the server a fixed amount of memory and CPU, and the threads
// that hand jobs over never wait for a verifier.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class VerifyPool {
 public:
  VerifyPool(int threads, size_t capacity);
  ~VerifyPool();
  VerifyPool(const VerifyPool&) = delete;
  VerifyPool& operator=(const VerifyPool&) = delete;

  // Queues the job; false when the queue is full or the pool stopping.
  bool TryPost(std::function<void()> job);
  // Jobs queued and not yet taken by a verifier.
  size_t Waiting();
  // Tells the jobs under way and those still queued that the server stops:
  // they ask StopAsked() and give up at once rather than replay to the end
  // of their budget. Safe from any thread.
  void AskToStop() { stopAsked = true; }
  bool StopAsked() const { return stopAsked.load(std::memory_order_relaxed); }
  // Drops what is still queued (its uploads go unanswered, as the server
  // stops) and waits for the jobs under way.
  void Stop();

 private:
  void Work();

  const size_t capacity;
  std::mutex mutex;
  std::condition_variable ready;
  std::deque<std::function<void()>> queue;
  bool stopping = false;
  std::atomic<bool> stopAsked{false};
  std::vector<std::thread> workers;
};

// One per core.
int DefaultVerifyThreads();
