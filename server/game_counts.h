#pragma once
// The counts per score value of every game, shared between the threads that
// add scores and the ones answering rank queries.

#include <cstdint>
#include <map>
#include <shared_mutex>
#include <string>

#include "server/score_counts.h"

class GameCounts {
 public:
  void Add(const std::string& game, int32_t score, int64_t count = 1);
  int32_t PercentBelow(const std::string& game, int32_t score) const;
  int64_t Total(const std::string& game) const;

  using Map = std::map<std::string, ScoreCounts, std::less<>>;
  // Replaces every count at once, so a reload is never seen half done.
  void ReplaceAll(Map fresh);

 private:
  mutable std::shared_mutex mutex;
  Map counts;
};
