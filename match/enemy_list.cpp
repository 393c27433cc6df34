#include "match/enemy_list.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "match/collisions.h"
#include "match/enemy.h"
#include "match/match.h"

namespace {
constexpr int64_t kMostAboard = 13;
}

void SpawnEnemy(Match& match) {
  int r = match.random.Next() % 100;
  bool captain = r >= 70 && r < 90;  // four pirates to one captain
  Vec2 land = RandomDeckPoint(match.random);
  // A landing point inside an obstacle would leave the boarder walled in.
  land = ClearOfObstacles(match.ship, land, captain ? 18.0f : 16.0f);
  match.enemies.push_back(captain ? Captain(match.random, land.x, land.y)
                                  : Pirate(match.random, land.x, land.y));
  match.enemies.back().serial = match.boarders++;
  match.waveTimer = 3.0 + double(match.random.Next() % 1000) / 1000.0;
}

void UpdateEnemies(Match& match, double seconds) {
  std::vector<Enemy>& enemies = match.enemies;
  for (size_t i = 0; i < enemies.size(); ++i) enemies[i].Update(match, seconds);

  // One sunken enemy leaves per step; it counts while the player is aboard.
  auto sunk = std::find_if(enemies.begin(), enemies.end(), [](const Enemy& e) { return e.fallen; });
  if (sunk != enemies.end()) {
    if (!match.player.fallen) {
      match.score += 1;
      int32_t kind = sunk->kind;
      // Saturates instead of overflowing.
      if (match.kills[kind] < std::numeric_limits<int32_t>::max()) match.kills[kind] += 1;
      match.happened.sunk[kind] += 1;
    }
    enemies.erase(sunk);
  }

  match.waveTimer -= seconds;

  int64_t aboard = int64_t(enemies.size());
  int64_t score = match.score;
  int64_t timedCap = std::min(2 * score / 3 + 1, kMostAboard);
  if (match.waveTimer <= 0.0 && aboard < timedCap) {
    SpawnEnemy(match);
  } else if (5 * aboard < std::min(score, kMostAboard)) {
    SpawnEnemy(match);
  }
}
