#include "server/verify_pool.h"

#include <algorithm>

VerifyPool::VerifyPool(int threads, size_t capacity) : capacity(capacity) {
  for (int i = 0; i < std::max(1, threads); ++i) workers.emplace_back([this] { Work(); });
}

VerifyPool::~VerifyPool() { Stop(); }

bool VerifyPool::TryPost(std::function<void()> job) {
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (stopping || StopAsked() || queue.size() >= capacity) return false;
    queue.push_back(std::move(job));
  }
  ready.notify_one();
  return true;
}

void VerifyPool::Stop() {
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard<std::mutex> lock(mutex);
    stopping = true;
    stopAsked = true;
    dropped.swap(queue);
  }
  ready.notify_all();
  for (std::thread& worker : workers) {
    if (worker.joinable()) worker.join();
  }
}

void VerifyPool::Work() {
  std::unique_lock<std::mutex> lock(mutex);
  for (;;) {
    ready.wait(lock, [this] { return stopping || !queue.empty(); });
    if (queue.empty()) return;
    std::function<void()> job = std::move(queue.front());
    queue.pop_front();
    lock.unlock();
    job();
    lock.lock();
  }
}

int DefaultVerifyThreads() { return static_cast<int>(std::max(1u, std::thread::hardware_concurrency())); }

size_t VerifyPool::Waiting() {
  std::lock_guard<std::mutex> lock(mutex);
  return queue.size();
}
