#include "characters/enemy_list.h"

#include <algorithm>
#include <cstdint>

#include "characters/collisions.h"
#include "characters/enemy.h"
#include "characters/player.h"
#include "game/engine_screen.h"
#include "persistence/profile.h"
#include "shell/random.h"

std::vector<Enemy*>& enemies = *new std::vector<Enemy*>;
double waveTimer = 2.3;

namespace {
constexpr int64_t kMostAboard = 13;
}

void SpawnEnemy() {
  int r = Rand() % 100;
  bool captain = r >= 70 && r < 90;  // four pirates to one captain
  Vec2 land = RandomDeckPoint();
  // A landing point inside an obstacle would leave the boarder walled in.
  land = ClearOfObstacles(*gameScreen->ship, land, captain ? 18.0f : 16.0f);
  Enemy* enemy = captain ? static_cast<Enemy*>(new EnemyCaptain(land.x, land.y))
                         : static_cast<Enemy*>(new EnemyPirate(land.x, land.y));
  enemies.push_back(enemy);
  waveTimer = 3.0 + double(Rand() % 1000) / 1000.0;
}

void UpdateEnemies(double seconds) {
  for (size_t i = 0; i < enemies.size(); ++i) enemies[i]->Update(seconds);

  // One sunken enemy leaves per step; it counts while the player is aboard.
  auto sunk = std::find_if(enemies.begin(), enemies.end(), [](Enemy* e) { return e->fallen; });
  if (sunk != enemies.end()) {
    Enemy* enemy = *sunk;
    if (!gameScreen->player->fallen) {
      gameScreen->score += 1;
      CountKill(enemy->kind);  // saturates instead of overflowing
    }
    enemies.erase(sunk);
    delete enemy;
  }

  waveTimer -= seconds;

  int64_t aboard = int64_t(enemies.size());
  int64_t score = gameScreen->score;
  int64_t timedCap = std::min(2 * score / 3 + 1, kMostAboard);
  if (waveTimer <= 0.0 && aboard < timedCap) {
    SpawnEnemy();
  } else if (5 * aboard < std::min(score, kMostAboard)) {
    SpawnEnemy();
  }
}

void ClearEnemies() {
  for (Enemy* enemy : enemies) delete enemy;
  enemies.clear();
  waveTimer = 2.3;
}
