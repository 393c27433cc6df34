/*
 * Shares one leaderboard among all requests. Get answers from the held board while it is younger
 * than maxAge; otherwise one caller at a time reads the store while the others get the previous
 * board. currentMutex guards current and currentAt only briefly, and refreshing keeps store reads
 * to one at a time, so no one waits on the store while holding currentMutex. Held and Refresh let
 * a route answer first and read afterwards.
 */
#include "server/leaderboard_cache.h"

#include <sys/stat.h>

#include <chrono>
#include <ctime>

#include "server/leaderboard_page.h"

namespace {

double SteadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

int64_t WallSeconds() { return static_cast<int64_t>(std::time(nullptr)); }

}  // namespace

// An empty clock falls back to the steady or wall time below.
LeaderboardCache::LeaderboardCache(ScoreStore& store, std::string game, Clock clock,
                                   WallClock wallClock, double maxAgeSeconds, std::string webRoot)
    : store(store),
      game(std::move(game)),
      clock(clock ? std::move(clock) : SteadySeconds),
      wallClock(wallClock ? std::move(wallClock) : WallSeconds),
      maxAge(maxAgeSeconds),
      webRoot(std::move(webRoot)) {}

std::shared_ptr<const Leaderboard> LeaderboardCache::Get() {
  std::shared_ptr<const Leaderboard> last;
  {
    std::lock_guard<std::mutex> lock(currentMutex);
    // For example, with currentAt 10.0 and maxAge 1.0, a clock of 10.6 is a hit and 11.0 is stale.
    if (current && clock() - currentAt < maxAge) {
      hits.fetch_add(1, std::memory_order_relaxed);
      return current;
    }
    last = current;
  }
  std::unique_lock<std::mutex> refresh(refreshing, std::defer_lock);
  if (last) {
    if (!refresh.try_lock()) {
      hits.fetch_add(1, std::memory_order_relaxed);
      return last;  // someone is reading it now
    }
  } else {
    // With no board held, there is nothing to give instead, so the caller waits its turn.
    refresh.lock();
  }
  return ReadIfStale();
}

std::shared_ptr<const Leaderboard> LeaderboardCache::Held() {
  {
    std::lock_guard<std::mutex> lock(currentMutex);
    if (current) {
      hits.fetch_add(1, std::memory_order_relaxed);
      return current;
    }
  }
  return Get();
}

void LeaderboardCache::Refresh() {
  std::unique_lock<std::mutex> refresh(refreshing, std::try_to_lock);
  if (refresh) ReadIfStale(false);
}

std::shared_ptr<const Leaderboard> LeaderboardCache::ReadIfStale(bool answering) {
  {
    // Another request may have read it while this one waited.
    std::lock_guard<std::mutex> lock(currentMutex);
    // The previous holder of refreshing may have just stored a board.
    if (current && clock() - currentAt < maxAge) {
      if (answering) hits.fetch_add(1, std::memory_order_relaxed);
      return current;
    }
  }
  reads.fetch_add(1, std::memory_order_relaxed);
  std::shared_ptr<const Leaderboard> fresh = Read();
  std::lock_guard<std::mutex> lock(currentMutex);
  // A failed read returns nullptr, so the old board stays and is returned.
  if (fresh) {
    current = fresh;
    currentAt = clock();
  }
  return current;
}

std::shared_ptr<const Leaderboard> LeaderboardCache::Read() {
  auto board = std::make_shared<Leaderboard>();
  board->madeAt = wallClock();
  try {
    board->allTime = store.Top(game, 0, kLeaderboardRows);
    board->week = store.Top(game, board->madeAt - kWeekSeconds, kLeaderboardRows);
  } catch (const StoreError&) {
    return nullptr;
  }
  board->total = store.CountScores(game);
  // The game is linked while its page is there to be served.
  struct stat page;
  // The page is linked only while webRoot/index.html exists as a regular file.
  const bool playServed = !webRoot.empty() && stat((webRoot + "/index.html").c_str(), &page) == 0 &&
                          S_ISREG(page.st_mode);
  board->page = RenderLeaderboardPage(*board, playServed);
  return board;
}
