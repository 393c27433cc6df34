/*
 * Runs verification jobs on a fixed set of worker threads, with one mutex guarding the per-address
 * queues, the total count and the stop flag. TryPost adds a job under the lock, evicting the
 * largest address's newest job when the pool is full, then wakes one worker. Each worker picks an
 * address with Next, runs the job with the lock released, then lowers that address's running
 * count. An address's entry is erased only when it has nothing queued and nothing running.
 */
#include "server/verify_pool.h"

#include <algorithm>

VerifyPool::VerifyPool(int threads, size_t capacity) : capacity(capacity) {
  // At least one worker is started even for a zero or negative count, so posted jobs always have a
  // thread to run them.
  for (int i = 0; i < std::max(1, threads); ++i) workers.emplace_back([this] { Work(); });
}

VerifyPool::~VerifyPool() { Stop(); }

bool VerifyPool::TryPost(const std::string& address, VerifyJob job) {
  VerifyJob pushedOut;
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (stopping || StopAsked()) return false;
    // A new address gets an empty entry here, so the refusal below erases it again rather than
    // leave an empty entry in the map.
    Address& mine = addresses[address];
    if (queued >= capacity) {
      // Example: if the largest address holds 4 and this one 3, moving one would only swap them,
      // so the job is refused; with 5 against 3 both end at 4. When this address is itself the
      // largest, the test always refuses.
      auto most = std::max_element(addresses.begin(), addresses.end(), [](const auto& a, const auto& b) {
        return a.second.queued.size() < b.second.queued.size();
      });
      // Only a job that makes the queue fairer takes another's place.
      if (most->second.queued.size() <= mine.queued.size() + 1) {
        if (mine.queued.empty() && mine.running == 0) addresses.erase(address);
        return false;
      }
      // Here most is not this address, so erasing it below leaves mine valid, because std::map
      // erase invalidates only the erased element.
      pushedOut = std::move(most->second.queued.back());
      most->second.queued.pop_back();
      --queued;
      if (most->second.queued.empty() && most->second.running == 0) addresses.erase(most);
    }
    mine.queued.push_back(std::move(job));
    ++queued;
  }
  ready.notify_one();
  // The displaced job's callback runs after the lock is released, so it never runs while the
  // pool's mutex is held.
  if (pushedOut.pushedOut) pushedOut.pushedOut();
  return true;
}

void VerifyPool::Stop() {
  std::map<std::string, Address> dropped;
  {
    std::lock_guard<std::mutex> lock(mutex);
    stopping = true;
    stopAsked = true;
    for (auto& [address, state] : addresses) {
      // The queued jobs are moved out under the lock and destroyed when Stop returns, after every
      // worker has been joined.
      dropped[address].queued.swap(state.queued);
    }
    // With the count at zero, every woken worker returns, while jobs already running finish first.
    queued = 0;
  }
  ready.notify_all();
  for (std::thread& worker : workers) {
    if (worker.joinable()) worker.join();
  }
}

std::map<std::string, VerifyPool::Address>::iterator VerifyPool::Next() {
  auto best = addresses.end();
  for (auto it = addresses.begin(); it != addresses.end(); ++it) {
    if (it->second.queued.empty()) continue;
    // Example: an address with 0 running beats one with 1 whatever their ages; between two with 0
    // running, one last served at begin 3 goes before one served at 7, and an address never served
    // (0) goes first of all.
    if (best == addresses.end() || it->second.running < best->second.running ||
        (it->second.running == best->second.running && it->second.lastServed < best->second.lastServed)) {
      best = it;
    }
  }
  return best;
}

void VerifyPool::Work() {
  std::unique_lock<std::mutex> lock(mutex);
  for (;;) {
    ready.wait(lock, [this] { return stopping || queued > 0; });
    // The count is zero here only when stopping is set, because otherwise the wait lasts until a
    // job is queued.
    if (queued == 0) return;
    const auto next = Next();
    const std::string address = next->first;
    Address& state = next->second;
    VerifyJob job = std::move(state.queued.front());
    state.queued.pop_front();
    --queued;
    ++state.running;
    state.lastServed = ++begun;
    lock.unlock();
    job.run();
    // Destroys the job's callbacks before the lock is taken again, so their destructors never run
    // under the mutex.
    job = {};
    lock.lock();
    // The map may have changed while the lock was free; look the address up again.
    const auto mine = addresses.find(address);
    // The lookup always finds the entry: entries are erased elsewhere only when their running
    // count is zero, and this job keeps it at one or more.
    if (--mine->second.running == 0 && mine->second.queued.empty()) addresses.erase(mine);
  }
}

// hardware_concurrency returns 0 when the count is unknown, which becomes 1.
int DefaultVerifyThreads() { return static_cast<int>(std::max(1u, std::thread::hardware_concurrency())); }

size_t VerifyPool::Waiting() {
  std::lock_guard<std::mutex> lock(mutex);
  return queued;
}
