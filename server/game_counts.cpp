/*
 * Guards a map of per-game ScoreCounts with a shared mutex: Add and ReplaceAll lock it
 * exclusively, and the queries share it.
 */
#include "server/game_counts.h"

#include <mutex>

void GameCounts::Add(const std::string& game, int32_t score, int64_t count) {
  std::unique_lock<std::shared_mutex> lock(mutex);
  // operator[] creates an empty ScoreCounts on a game's first score.
  counts[game].Add(score, count);
}

int32_t GameCounts::PercentBelow(const std::string& game, int32_t score) const {
  std::shared_lock<std::shared_mutex> lock(mutex);
  const auto it = counts.find(game);
  // An unknown game reads as 0 and, unlike Add, creates no entry. The leading :: calls the free
  // function, not this member.
  return it == counts.end() ? 0 : ::PercentBelow(it->second, score);
}

int64_t GameCounts::Total(const std::string& game) const {
  std::shared_lock<std::shared_mutex> lock(mutex);
  const auto it = counts.find(game);
  return it == counts.end() ? 0 : it->second.Total();
}

void GameCounts::ReplaceAll(Map fresh) {
  std::unique_lock<std::shared_mutex> lock(mutex);
  counts = std::move(fresh);
}
