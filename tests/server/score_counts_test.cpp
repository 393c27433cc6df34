/*
 * Tests ScoreCounts, a multiset of int32 scores that answers how many stored scores lie strictly
 * below a value, and PercentBelow, which is built on it. Results are checked against a sorted
 * vector, where lower_bound gives the same strict count. The random test mixes many duplicates
 * from a narrow range with values from a wide range, so that blocks split many times.
 */
#include "server/score_counts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace {

// lower_bound finds the first element not less than score, so its index is the count strictly
// below; with {5, 10, 10} and 10 it gives 1.
int64_t ReferenceBelow(const std::vector<int32_t>& sorted, int32_t score) {
  return std::lower_bound(sorted.begin(), sorted.end(), score) - sorted.begin();
}

TEST(ScoreCounts, EmptyCountsNothingAndRanksAtZero) {
  ScoreCounts counts;
  EXPECT_EQ(counts.Total(), 0);
  EXPECT_EQ(counts.CountBelow(std::numeric_limits<int32_t>::max()), 0);
  EXPECT_EQ(PercentBelow(counts, 0), 0);
  EXPECT_EQ(PercentBelow(counts, 1000), 0);
}

// Many distinct values in random order split blocks again and again; every
// count below must still match a plain sorted list, at the stored values,
// between them and beyond both ends.
TEST(ScoreCounts, MatchesASortedListThroughManyBlockSplits) {
  // A fixed seed keeps the sequence, and so any failure, reproducible.
  std::mt19937 random(7);
  std::uniform_int_distribution<int32_t> wide(1, 200000);
  std::uniform_int_distribution<int32_t> narrow(1, 50);
  ScoreCounts counts;
  std::vector<int32_t> all;
  for (int i = 0; i < 30000; ++i) {
    // Every third score comes from 1..50, giving heavy duplicates; the rest spread over 1..200000.
    const int32_t score = (i % 3 == 0) ? narrow(random) : wide(random);
    counts.Add(score);
    all.push_back(score);
  }
  // Three copies of the largest int32 test the top end and an Add with a count.
  counts.Add(std::numeric_limits<int32_t>::max(), 3);
  all.insert(all.end(), 3, std::numeric_limits<int32_t>::max());
  std::sort(all.begin(), all.end());

  ASSERT_EQ(counts.Total(), static_cast<int64_t>(all.size()));
  std::vector<int32_t> distinct = all;
  distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
  EXPECT_EQ(counts.DistinctValues(), distinct.size());
  std::vector<int32_t> probes = {0, 1, 2, 50, 51, 199999, 200000, 200001,
                                 std::numeric_limits<int32_t>::max()};
  for (int i = 0; i < 3000; ++i) probes.push_back(wide(random));
  // Every 97th stored value probes an exact hit, where ties must not count as below.
  for (size_t i = 0; i < all.size(); i += 97) probes.push_back(all[i]);
  for (int32_t probe : probes) {
    ASSERT_EQ(counts.CountBelow(probe), ReferenceBelow(all, probe)) << "score " << probe;
  }
}

TEST(ScoreCounts, AddWithACountActsAsRepeatedAdds) {
  ScoreCounts counts;
  counts.Add(10, 4);
  counts.Add(5);
  counts.Add(10);
  counts.Add(7, 0);  // nothing
  EXPECT_EQ(counts.Total(), 6);
  EXPECT_EQ(counts.DistinctValues(), 2u);
  EXPECT_EQ(counts.CountBelow(10), 1);
  // Below 11 all six count: the four 10s, the later 10 and the 5. The zero-count Add of 7 left no
  // value, as DistinctValues of 2 shows.
  EXPECT_EQ(counts.CountBelow(11), 6);
}

TEST(ScoreCounts, PercentBelowIsTheWholePercentageRoundedDown) {
  ScoreCounts counts;
  for (int32_t s : {10, 20, 30}) counts.Add(s);
  EXPECT_EQ(PercentBelow(counts, 10), 0);   // lowest
  EXPECT_EQ(PercentBelow(counts, 20), 33);  // 1 of 3
  // The percentage is floor(100 * below / total), so 2 of 3 gives 66, not 67.
  EXPECT_EQ(PercentBelow(counts, 30), 66);  // best: 2 of 3
  EXPECT_EQ(PercentBelow(counts, 31), 100);
}

}  // namespace
