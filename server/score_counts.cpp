/*
 * Counts stored scores by value in sorted blocks, with each block's largest value and total kept
 * in blockMax and blockSum. Add, SplitBlock and CountBelow rely on those three vectors being the
 * same length and in step, on blockMax rising from block to block, and on total equalling the sum
 * of every count. Add picks a block by its largest value, then either raises an existing count or
 * inserts the value, and a block that grows past kMaxBlockSize is split in two. CountBelow adds up
 * the whole blocks before the score's block and then the counts inside it.
 */
#include "server/score_counts.h"

#include <algorithm>
#include <numeric>

namespace {

template <typename T>
typename std::vector<T>::iterator At(std::vector<T>& v, size_t index) {
  // Converts the unsigned index to the iterator's signed difference type.
  return v.begin() + static_cast<std::ptrdiff_t>(index);
}

}  // namespace

void ScoreCounts::Add(int32_t score, int64_t count) {
  // Zero and negative counts are ignored, so every stored count stays positive and total never
  // falls.
  if (count <= 0) return;
  total += count;
  if (blocks.empty()) {
    blocks.push_back(Block{{score}, {count}});
    blockMax.push_back(score);
    blockSum.push_back(count);
    return;
  }
  // The first block whose largest value is not below the score; a score above
  // every stored one joins the last block.
  size_t b = static_cast<size_t>(std::lower_bound(blockMax.begin(), blockMax.end(), score) -
                                 blockMax.begin());
  // With blockMax {10, 50} and score 70, lower_bound gives 2, clamped here to 1, so 70 joins the
  // last block and becomes its largest value.
  if (b == blocks.size()) b = blocks.size() - 1;
  Block& block = blocks[b];
  blockSum[b] += count;
  const auto at = std::lower_bound(block.scores.begin(), block.scores.end(), score);
  const size_t i = static_cast<size_t>(at - block.scores.begin());
  if (at != block.scores.end() && *at == score) {
    block.counts[i] += count;
    return;
  }
  block.scores.insert(at, score);
  block.counts.insert(At(block.counts, i), count);
  blockMax[b] = block.scores.back();
  // A block reaching 1025 values is split into halves of 512 and 513.
  if (block.scores.size() > kMaxBlockSize) SplitBlock(b);
}

void ScoreCounts::SplitBlock(size_t index) {
  Block& lower = blocks[index];
  const size_t half = lower.scores.size() / 2;
  Block upper;
  upper.scores.assign(At(lower.scores, half), lower.scores.end());
  upper.counts.assign(At(lower.counts, half), lower.counts.end());
  lower.scores.resize(half);
  lower.counts.resize(half);
  const int64_t upperSum = std::accumulate(upper.counts.begin(), upper.counts.end(), int64_t{0});
  const int32_t upperMax = upper.scores.back();

  // The lower half's sum and largest value are fixed before the upper block is inserted right
  // after it, which keeps blockMax rising.
  blockSum[index] -= upperSum;
  blockMax[index] = lower.scores.back();
  blocks.insert(At(blocks, index + 1), std::move(upper));
  blockMax.insert(At(blockMax, index + 1), upperMax);
  blockSum.insert(At(blockSum, index + 1), upperSum);
}

int64_t ScoreCounts::CountBelow(int32_t score) const {
  const size_t b = static_cast<size_t>(
      std::lower_bound(blockMax.begin(), blockMax.end(), score) - blockMax.begin());
  int64_t below = 0;
  for (size_t i = 0; i < b; ++i) below += blockSum[i];
  // The score is above every stored value, so every block counted.
  if (b == blocks.size()) return below;
  const Block& block = blocks[b];
  const size_t n = static_cast<size_t>(
      std::lower_bound(block.scores.begin(), block.scores.end(), score) - block.scores.begin());
  // lower_bound leaves out values equal to the score: with scores {3, 5, 8} and counts {1, 2, 4},
  // score 5 gives n = 1 and adds 1.
  for (size_t i = 0; i < n; ++i) below += block.counts[i];
  return below;
}

size_t ScoreCounts::DistinctValues() const {
  size_t n = 0;
  for (const Block& block : blocks) n += block.scores.size();
  return n;
}

void ScoreCounts::Clear() {
  blocks.clear();
  blockMax.clear();
  blockSum.clear();
  total = 0;
}

int32_t PercentBelow(const ScoreCounts& counts, int32_t score) {
  const int64_t total = counts.Total();
  if (total == 0) return 0;
  // The division floors: 2 of 3 below gives 66.
  return static_cast<int32_t>(counts.CountBelow(score) * 100 / total);
}
