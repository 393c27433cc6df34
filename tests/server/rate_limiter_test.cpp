#include "server/rate_limiter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(RateLimiter, AllowsABurstThenEarnsSubmissionsBackOverTime) {
  RateLimiter limiter(RateLimit{3, 30});  // one back every 10 s
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(limiter.Allow("10.0.0.1", 100.0)) << i;
  int32_t retryAfter = 0;
  EXPECT_FALSE(limiter.Allow("10.0.0.1", 100.0, &retryAfter));
  EXPECT_EQ(retryAfter, 10);
  EXPECT_FALSE(limiter.Allow("10.0.0.1", 109.0, &retryAfter));
  EXPECT_EQ(retryAfter, 1);
  EXPECT_TRUE(limiter.Allow("10.0.0.1", 110.5));
  EXPECT_FALSE(limiter.Allow("10.0.0.1", 111.0));
  // A long pause earns a full burst back, never more.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(limiter.Allow("10.0.0.1", 10000.0)) << i;
  EXPECT_FALSE(limiter.Allow("10.0.0.1", 10000.0));
}

TEST(RateLimiter, EachAddressHasItsOwnBudget) {
  RateLimiter limiter(RateLimit{1, 60});
  EXPECT_TRUE(limiter.Allow("10.0.0.1", 0.0));
  EXPECT_FALSE(limiter.Allow("10.0.0.1", 0.0));
  EXPECT_TRUE(limiter.Allow("10.0.0.2", 0.0));
  EXPECT_TRUE(limiter.Allow("::1", 0.0));
}

TEST(RateLimiter, OffAllowsEverything) {
  RateLimiter limiter(*ParseRateLimit("off"));
  for (int i = 0; i < 1000; ++i) ASSERT_TRUE(limiter.Allow("10.0.0.1", 0.0));
}

TEST(RateLimiter, ForgetsIdleAddressesSoTheTableStaysBounded) {
  RateLimiter limiter(RateLimit{2, 10});
  for (int i = 0; i < 20000; ++i) limiter.Allow(std::string("a").append(std::to_string(i)), i * 0.001);
  // Passing clients whose budgets have long refilled are dropped in sweeps.
  for (int i = 0; i < 2000; ++i) limiter.Allow(std::string("b").append(std::to_string(i)), 1000.0);
  EXPECT_LT(limiter.TrackedAddresses(), 5000u);
}

TEST(ParseRateLimit, ReadsCountPerSecondsOrOff) {
  const auto limit = ParseRateLimit("10/60");
  ASSERT_TRUE(limit);
  EXPECT_EQ(limit->count, 10);
  EXPECT_EQ(limit->seconds, 60);
  EXPECT_FALSE(ParseRateLimit("off")->Enabled());
  for (const char* bad : {"", "10", "/60", "10/", "0/60", "10/0", "-1/60", "a/b", "10/60s"}) {
    EXPECT_FALSE(ParseRateLimit(bad)) << bad;
  }
}

}  // namespace
