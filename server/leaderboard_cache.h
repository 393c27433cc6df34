#pragma once
// The public leaderboard's data, read from the store at most once a second
// however many requests come, so that the page is cheap to serve under load,
// and answered from what is held while the store is slow or down.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/score_store.h"

// Rows shown per list, and the most the JSON endpoint gives.
constexpr int kLeaderboardRows = 100;

struct Leaderboard {
  std::vector<TopScore> allTime;  // best first, at most kLeaderboardRows
  std::vector<TopScore> week;     // the same, of the last seven days
  int64_t total = 0;              // every stored score of the game
  int64_t madeAt = 0;             // seconds since 1970, when read
  std::string page;               // the HTML page, rendered once
};

class LeaderboardCache {
 public:
  using Clock = std::function<double()>;  // seconds, steady
  using WallClock = std::function<int64_t()>;  // seconds since 1970

  // `webRoot`: where the browser build is served from (/play/); the page
  // links the game while that folder holds its page.
  LeaderboardCache(ScoreStore& store, std::string game, Clock clock = {}, WallClock wallClock = {},
                   double maxAgeSeconds = 1.0, std::string webRoot = "");

  // The leaderboard, at most maxAgeSeconds old. While one request reads the
  // store, the others get the previous one. When the store cannot answer,
  // the last one read is kept; nullptr when there has never been one.
  std::shared_ptr<const Leaderboard> Get();
  // The leaderboard held, however old, without waiting on the store; only
  // when none is held yet is the store read (as Get).
  std::shared_ptr<const Leaderboard> Held();
  // Reads the store when what is held is older than maxAgeSeconds and no one
  // else is reading it: for after an answer from Held has gone.
  void Refresh();

  // For the metrics: requests answered from the cache, and those that read the store.
  uint64_t Hits() const { return hits.load(std::memory_order_relaxed); }
  uint64_t Reads() const { return reads.load(std::memory_order_relaxed); }

 private:
  std::shared_ptr<const Leaderboard> Read();
  // With `refreshing` held: reads the store unless what is held is fresh.
  // `answering`: a request is answered with it, so a board still fresh counts
  // as a hit (not when only refreshing after an answer has gone).
  std::shared_ptr<const Leaderboard> ReadIfStale(bool answering = true);

  ScoreStore& store;
  const std::string game;
  Clock clock;
  WallClock wallClock;
  const double maxAge;
  const std::string webRoot;

  std::mutex refreshing;  // one reader of the store at a time
  std::mutex currentMutex;
  std::shared_ptr<const Leaderboard> current;
  double currentAt = 0;
  std::atomic<uint64_t> hits{0}, reads{0};
};
