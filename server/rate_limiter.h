#pragma once
// A per-client-address limit on submissions: every address may send a burst of
// `count` submissions, and earns them back at `count` per `seconds` (a token
// bucket). Thread-safe.
//
// The table of addresses is bounded whatever the window: past its size, the
// address that submitted least recently is forgotten (and would start again
// with a full burst), so clients passing by from ever new addresses cannot
// grow it.

#include <cstddef>
#include <cstdint>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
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
  // About 200 bytes each with their text, so the table stays under 4 MB.
  static constexpr size_t kMaxAddresses = 16384;

  explicit RateLimiter(RateLimit limit, size_t maxAddresses = kMaxAddresses)
      : limit(limit), maxAddresses(maxAddresses) {}

  // Takes one submission from the address's budget at time `now` (seconds on
  // a steady clock). False when the budget is spent; `retryAfter` then gets
  // the whole seconds until the next submission is allowed.
  bool Allow(const std::string& address, double now, int32_t* retryAfter = nullptr);

  // How many addresses are tracked; lets tests see that the table is bounded.
  size_t TrackedAddresses();

 private:
  struct Bucket {
    std::string address;
    double tokens;
    double updated;  // time of the last refill
  };

  RateLimit limit;
  const size_t maxAddresses;
  std::mutex mutex;
  std::list<Bucket> recent;  // the most recent submitter first
  // Keys point into the list's nodes, which never move.
  std::unordered_map<std::string_view, std::list<Bucket>::iterator> byAddress;
};
