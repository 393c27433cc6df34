/*
 * Parses the "COUNT/SECONDS" setting and keeps one token bucket per address, in a list ordered by
 * last submission and found through a map whose keys view the list's own strings.
 */
#include "server/rate_limiter.h"

#include <algorithm>
#include <cmath>

namespace {

// At most nine digits, so 999999999 stays below the int32 limit and the sum cannot overflow.
std::optional<int32_t> PositiveNumber(const std::string& text) {
  if (text.empty() || text.size() > 9) return std::nullopt;
  int32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value <= 0) return std::nullopt;
  return value;
}

}  // namespace

std::optional<RateLimit> ParseRateLimit(const std::string& text) {
  if (text == "off") return RateLimit{0, 1};
  const size_t slash = text.find('/');
  if (slash == std::string::npos) return std::nullopt;
  const auto count = PositiveNumber(text.substr(0, slash));
  const auto seconds = PositiveNumber(text.substr(slash + 1));
  if (!count || !seconds) return std::nullopt;
  return RateLimit{*count, *seconds};
}

bool RateLimiter::Allow(const std::string& address, double now, int32_t* retryAfter) {
  if (!limit.Enabled()) return true;
  const double capacity = limit.count;
  const double perSecond = capacity / limit.seconds;

  std::lock_guard<std::mutex> lock(mutex);
  auto found = byAddress.find(address);
  if (found == byAddress.end()) {
    // max with 1 keeps a zero size from popping an empty list. The map entry goes first because
    // its key views the node's string, which pop_back frees.
    if (byAddress.size() >= std::max<size_t>(1, maxAddresses)) {
      byAddress.erase(recent.back().address);
      recent.pop_back();
    }
    recent.push_front(Bucket{address, capacity, now});
    found = byAddress.emplace(recent.front().address, recent.begin()).first;
  } else {
    recent.splice(recent.begin(), recent, found->second);
  }
  Bucket& bucket = *found->second;
  // A clock reading earlier than the last refill adds no tokens.
  const double elapsed = std::max(0.0, now - bucket.updated);
  bucket.tokens = std::min(capacity, bucket.tokens + elapsed * perSecond);
  bucket.updated = now;
  if (bucket.tokens >= 1.0) {
    bucket.tokens -= 1.0;
    return true;
  }
  // For 10/60, perSecond is 1/6; with 0.5 tokens, ceil(0.5 × 6) gives 3 seconds.
  if (retryAfter) {
    *retryAfter = static_cast<int32_t>(std::ceil((1.0 - bucket.tokens) / perSecond));
  }
  return false;
}

size_t RateLimiter::TrackedAddresses() {
  std::lock_guard<std::mutex> lock(mutex);
  return byAddress.size();
}
