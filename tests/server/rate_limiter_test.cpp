/*
 * Tests the per-address rate limiter. Each address gets a burst of `count` submissions, which
 * refills at `count` per `seconds`, and every call passes in the current time in seconds. A full
 * table forgets its least recently used address first. ParseRateLimit reads "COUNT/SECONDS" or
 * "off". A heap measurement checks that a table filled with long keys stays small.
 */
#include "server/rate_limiter.h"

#include <gtest/gtest.h>
#include <malloc.h>
#if defined(__SANITIZE_ADDRESS__)
// From AddressSanitizer's runtime, whose allocator glibc's statistics miss.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

#include <string>

namespace {

TEST(RateLimiter, AllowsABurstThenEarnsSubmissionsBackOverTime) {
  // The refill rate here is 30 / 3 = one submission every 10 seconds, and the three calls at t=100
  // spend the whole burst.
  RateLimiter limiter(RateLimit{3, 30});  // one back every 10 s
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(limiter.Allow("10.0.0.1", 100.0)) << i;
  int32_t retryAfter = 0;
  EXPECT_FALSE(limiter.Allow("10.0.0.1", 100.0, &retryAfter));
  // The burst ran out at t=100, and the next submission is earned at t=110, so the hint is 110 -
  // 100 = 10 seconds; asked again at t=109, it becomes 1.
  EXPECT_EQ(retryAfter, 10);
  EXPECT_FALSE(limiter.Allow("10.0.0.1", 109.0, &retryAfter));
  EXPECT_EQ(retryAfter, 1);
  // By t=110.5 one submission has been earned and is spent here, with half of the next one
  // accrued; at t=111 that half is still not enough.
  EXPECT_TRUE(limiter.Allow("10.0.0.1", 110.5));
  EXPECT_FALSE(limiter.Allow("10.0.0.1", 111.0));
  // A long pause earns a full burst back, never more.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(limiter.Allow("10.0.0.1", 10000.0)) << i;
  EXPECT_FALSE(limiter.Allow("10.0.0.1", 10000.0));
}

TEST(RateLimiter, EachAddressHasItsOwnBudget) {
  RateLimiter limiter(RateLimit{1, 60});
  EXPECT_TRUE(limiter.Allow("10.0.0.1", 0.0));
  // With a budget of one, a second call at the same instant is refused, while other addresses,
  // IPv6 included, each start with their own full budget.
  EXPECT_FALSE(limiter.Allow("10.0.0.1", 0.0));
  EXPECT_TRUE(limiter.Allow("10.0.0.2", 0.0));
  EXPECT_TRUE(limiter.Allow("::1", 0.0));
}

TEST(RateLimiter, OffAllowsEverything) {
  RateLimiter limiter(*ParseRateLimit("off"));
  // ASSERT stops at the first refusal, so a broken "off" limit reports once instead of a thousand
  // times.
  for (int i = 0; i < 1000; ++i) ASSERT_TRUE(limiter.Allow("10.0.0.1", 0.0));
}

TEST(RateLimiter, ForgetsTheLeastRecentSubmitterFirstWhenTheTableIsFull) {
  // The table holds at most three addresses. With one submission a day, a held address is refused
  // and only a forgotten one is allowed, so each result shows whether that address was kept.
  RateLimiter limiter(RateLimit{1, 86400}, 3);
  for (const char* address : {"a", "b", "c"}) EXPECT_TRUE(limiter.Allow(address, 0.0)) << address;
  EXPECT_FALSE(limiter.Allow("a", 1.0));  // now the most recent
  // b and c were last used at t=0 in that order, and a at t=1, so b is the least recent and the
  // new address d pushes it out.
  EXPECT_TRUE(limiter.Allow("d", 2.0));   // forgets b
  EXPECT_FALSE(limiter.Allow("c", 3.0));  // still held
  EXPECT_TRUE(limiter.Allow("b", 4.0));   // forgotten, so a fresh burst; forgets a
  EXPECT_TRUE(limiter.Allow("a", 5.0));
  EXPECT_FALSE(limiter.Allow("b", 6.0));
  EXPECT_EQ(limiter.TrackedAddresses(), 3u);
}

// Bytes the heap holds for the program now.
size_t HeapInUse() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 info = mallinfo2();
  // Bytes handed out from the arena plus bytes in separately mmapped blocks, which large
  // allocations use.
  return info.uordblks + info.hblkhd;
#endif
}

TEST(RateLimiter, StaysUnderFourMegabytesAfter100000AddressesWithADayLongWindow) {
  const size_t before = HeapInUse();
  {
    RateLimiter limiter(RateLimit{10, 86400});
    // Times step by 0.01 s, so the 100000 calls span only 1000 s of the day-long window, and no
    // entry refills in between.
    for (int i = 0; i < 100000; ++i) {
      // Addresses as long as they come: IPv6, beyond the short-string buffer.
      limiter.Allow("2001:db8:4006:812::" + std::to_string(i), i * 0.01);
    }
    // 100000 distinct addresses overflow the table, so afterwards it holds exactly its maximum.
    EXPECT_EQ(limiter.TrackedAddresses(), RateLimiter::kMaxAddresses);
    // This is measured inside the block, while the limiter is still alive; 4u << 20 is 4 MiB.
    const size_t used = HeapInUse() - before;
    EXPECT_LT(used, 4u << 20) << used << " bytes";
  }
}

TEST(ParseRateLimit, ReadsCountPerSecondsOrOff) {
  const auto limit = ParseRateLimit("10/60");
  ASSERT_TRUE(limit);
  EXPECT_EQ(limit->count, 10);
  EXPECT_EQ(limit->seconds, 60);
  // "off" parses to a value, but one that is not enabled.
  EXPECT_FALSE(ParseRateLimit("off")->Enabled());
  // These are refused: empty input, a missing part, a zero count or zero period, a sign, letters,
  // and a trailing unit.
  for (const char* bad : {"", "10", "/60", "10/", "0/60", "10/0", "-1/60", "a/b", "10/60s"}) {
    EXPECT_FALSE(ParseRateLimit(bad)) << bad;
  }
}

}  // namespace
