#pragma once
// The open connections of the HTTP server, per client address, with what each
// is doing and until when it may. Decides which connections to give up when a
// new one would pass the limits, and which ones have run out of time.
// Thread-safe.
//
// Whom to give up, first to last: connections closing; idle ones (between
// requests, or new and silent past a short grace); those sending a head, the
// longest at it first; new ones still in their grace, which have had no time
// to send anything. A flood of half-sent heads therefore makes room for new
// clients instead of pushing them out. Those handling a request or writing an
// answer are never given up.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

enum class ConnectionPhase {
  Closing,      // answered for the last time, waiting for the peer to hang up
  Waiting,      // between requests: nothing of the next request has arrived
  ReadingHead,  // part of a request head has arrived
  Busy,         // a request is being handled: never given up, no deadline
  Writing,      // an answer is being written
};

class ConnectionTable {
 public:
  ConnectionTable(size_t maxTotal, size_t maxPerAddress, double graceSeconds = 1.0)
      : maxTotal(maxTotal), maxPerAddress(maxPerAddress), graceSeconds(graceSeconds) {}

  struct Admission {
    bool admitted = false;
    std::vector<std::shared_ptr<void>> evicted;  // owners of the connections to close now
  };
  // Takes in a new connection from `address` when the limits allow, after
  // giving up other connections that are not handling a request if needed.
  Admission Admit(uint64_t id, const std::string& address, std::shared_ptr<void> owner,
                  double now, double deadline);
  void Update(uint64_t id, ConnectionPhase phase, double now, double deadline);
  void Remove(uint64_t id);

  // The owners of the connections whose deadline has passed.
  std::vector<std::shared_ptr<void>> Expired(double now);
  // The owners of every connection.
  std::vector<std::shared_ptr<void>> All();
  size_t Size();

  static constexpr double kNoDeadline = std::numeric_limits<double>::infinity();

 private:
  struct Entry {
    std::string address;
    std::weak_ptr<void> owner;
    ConnectionPhase phase;
    double since;  // when it entered its phase
    double deadline;
    bool fresh = true;  // nothing but waiting since it was admitted
  };
  // The connection to give up first among those (of `address`, when given)
  // not handling a request, or 0.
  uint64_t Victim(const std::string* address, double now) const;
  void Drop(uint64_t id, std::vector<std::shared_ptr<void>>& evicted);

  size_t maxTotal;
  size_t maxPerAddress;
  double graceSeconds;
  std::mutex mutex;
  std::unordered_map<uint64_t, Entry> entries;
  std::unordered_map<std::string, size_t> perAddress;
};
