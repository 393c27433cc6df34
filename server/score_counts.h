#pragma once
// How many stored scores there are of each score value, kept in memory so that
// "how many scores lie below S" costs microseconds however many are stored.
//
// The distinct values are kept sorted in blocks of bounded size. The largest
// value and the total count of every block sit in two small arrays of their
// own: a count below S finds the block of S by binary search, adds the totals
// of the blocks before it (one tight pass over a few thousand numbers at
// most) and the counts inside that one block. A new distinct value touches
// one block only. Not thread-safe; the owner locks.

#include <cstddef>
#include <cstdint>
#include <vector>

class ScoreCounts {
 public:
  void Add(int32_t score, int64_t count = 1);
  // Number of stored scores strictly below the score.
  int64_t CountBelow(int32_t score) const;
  int64_t Total() const { return total; }
  size_t DistinctValues() const;
  void Clear();

 private:
  struct Block {
    std::vector<int32_t> scores;  // ascending, distinct
    std::vector<int64_t> counts;  // parallel to scores
  };
  static constexpr size_t kMaxBlockSize = 1024;

  void SplitBlock(size_t index);

  std::vector<Block> blocks;
  std::vector<int32_t> blockMax;  // largest score of each block
  std::vector<int64_t> blockSum;  // total count of each block
  int64_t total = 0;
};

// The whole percentage of scores strictly below the score: 0 to 100, and 0
// when nothing is stored.
int32_t PercentBelow(const ScoreCounts& counts, int32_t score);
