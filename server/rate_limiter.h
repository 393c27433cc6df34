#pragma once
// A per-client-address limit on submissions: every address may send a burst of
// `count` submissions, and earns them back at `count` per `seconds` (a token
// bucket). Thread-safe.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

struct RateLimit {
  int32_t count = 10;    // submissions in a burst; 0 turns the limit off
  int32_t seconds = 60;  // time to earn a full burst back
  bool Enabled() const { return count > 0; }
};

// "COUNT/SECONDS" (both above 0) or "off".
std::optional<RateLimit> ParseRateLimit(const std::string& text);

class RateLimiter {
 public:
  explicit RateLimiter(RateLimit limit) : limit(limit) {}

  // Takes one submission from the address's budget at time `now` (seconds on
  // a steady clock). False when the budget is spent; `retryAfter` then gets
  // the whole seconds until the next submission is allowed.
  bool Allow(const std::string& address, double now, int32_t* retryAfter = nullptr);

  // How many addresses are tracked; lets tests see that idle ones are dropped.
  size_t TrackedAddresses();

 private:
  struct Bucket {
    double tokens;
    double updated;  // time of the last refill
  };
  void DropFullBuckets(double now);

  RateLimit limit;
  std::mutex mutex;
  std::unordered_map<std::string, Bucket> buckets;
  size_t allowsSinceSweep = 0;
};
