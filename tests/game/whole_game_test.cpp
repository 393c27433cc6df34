// A whole game, played by a scripted player on scripted draws at 60 steps a
// second: boarders come on the timer, shoves send them overboard, the score
// and the lifetime counts rise, and a fall ends the game. The same draws and
// input give the same game.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "match/enemy.h"
#include "match/enemy_list.h"
#include "match/player.h"
#include "game/engine_screen.h"
#include "persistence/player_files.h"
#include "match/random.h"
#include "support/game_fixture.h"
#include "support/scripted_player.h"
#include "match/cannons.h"

namespace {

constexpr int kStepsPerSecond = 60;
constexpr int kMostSteps = 150 * kStepsPerSecond;

// The draws of a game: a fixed pseudo-random list.
std::vector<int> GameDraws(uint32_t seed, size_t count) {
  std::vector<int> draws;
  uint32_t s = seed;
  for (size_t i = 0; i < count; ++i) {
    s = s * 1103515245u + 12345u;
    draws.push_back(int((s >> 8) & 0x7FFFFF));
  }
  return draws;
}

struct GameRecord {
  std::vector<uint64_t> checksums;  // one per step
  int firstBoarderStep = -1;
  int firstPushStep = -1;       // the player's shove pushed a boarder
  int pushedRemovedStep = -1;   // a boarder pushed by the player left the list
  int scoreAtRemoval = -1;
  int firstKillStep = -1;
  int fallStep = -1;
  int finalScore = 0;
  int scoreAtFall = -1;
  int killsAtEnd = 0;
  bool countsMatchedScore = true;
  GameState finalState = Playing;
  size_t drawsTaken = 0;
  int mostAboard = 0;
};

uint64_t Mix(uint64_t h, float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return (h ^ bits) * 1099511628211ull;
}

GameRecord PlayGame(uint32_t seed, int leaveAt) {
  auto random = std::make_shared<ScriptedRandom>(GameDraws(seed, 200000));
  EngineScreen& screen = StartHeadlessGame([random] { return random->Next(); });
  GameRecord record;

  std::vector<uint32_t> pushed;
  int afterFall = 0;
  for (int step = 0; step < kMostSteps && afterFall < 3 * kStepsPerSecond; ++step) {
    int scoreBefore = screen.match.score;
    int shoveBefore = screen.match.player.shoveState;
    StepGame(screen, ScriptedPlayerMove(screen, screen.match.score >= leaveAt));

    const Player& p = screen.match.player;
    if (record.firstBoarderStep < 0 && !GameMatch().enemies.empty()) record.firstBoarderStep = step;
    record.mostAboard = std::max(record.mostAboard, int(GameMatch().enemies.size()));
    if (shoveBefore == 1 && p.shoveState == 0 && p.animFrame == 3) {
      for (const Enemy& e : GameMatch().enemies) {
        if (e.stunTimer == double(0.733f) && !e.fallen) {
          pushed.push_back(e.serial);
          if (record.firstPushStep < 0) record.firstPushStep = step;
        }
      }
    }
    for (auto it = pushed.begin(); it != pushed.end();) {
      const std::vector<Enemy>& aboard = GameMatch().enemies;
      if (std::none_of(aboard.begin(), aboard.end(),
                       [&](const Enemy& e) { return e.serial == *it; })) {
        if (record.pushedRemovedStep < 0) {
          record.pushedRemovedStep = step;
          record.scoreAtRemoval = screen.match.score;
        }
        it = pushed.erase(it);
      } else {
        ++it;
      }
    }
    if (record.firstKillStep < 0 && screen.match.score > scoreBefore) record.firstKillStep = step;
    const int32_t* kills = screen.files.profile.kills;
    if (kills[0] + kills[1] != screen.match.score) record.countsMatchedScore = false;
    if (record.fallStep < 0 && p.fallen) {
      record.fallStep = step;
      record.scoreAtFall = screen.match.score;
      record.finalState = screen.state;
    }
    if (record.fallStep >= 0) ++afterFall;

    uint64_t h = 1469598103934665603ull;
    h = Mix(h, p.x);
    h = Mix(h, p.y);
    h = Mix(h, p.z);
    for (const Enemy& e : GameMatch().enemies) {
      h = Mix(h, e.x);
      h = Mix(h, e.y);
      h = Mix(h, e.z);
    }
    h = Mix(h, screen.match.cannons.ballX);
    h = (h ^ uint64_t(screen.match.score)) * 1099511628211ull;
    record.checksums.push_back(h);
  }
  record.finalScore = screen.match.score;
  record.killsAtEnd = screen.files.profile.kills[0] + screen.files.profile.kills[1];
  if (record.fallStep >= 0) record.finalState = screen.state;
  record.drawsTaken = random->drawsTaken();
  ResetGameModules();
  return record;
}

TEST(WholeGameTest, BoardersComeShovesScoreAndAFallEndsTheGame) {
  // About two minutes: eight boarders sent overboard, then a walk off the deck.
  GameRecord game = PlayGame(3, 8);

  ASSERT_LT(game.drawsTaken, 200000u);  // the scripted draws never ran out
  // The first boarder comes 2.3 seconds in.
  EXPECT_NEAR(game.firstBoarderStep, 2.3 * kStepsPerSecond, 1);
  // The player's shove sent a boarder overboard; the list took it away in a
  // later step and counted it.
  ASSERT_GE(game.firstPushStep, 0);
  ASSERT_GT(game.pushedRemovedStep, game.firstPushStep);
  EXPECT_GE(game.scoreAtRemoval, 1);
  EXPECT_GE(game.firstKillStep, 0);
  EXPECT_TRUE(game.countsMatchedScore);
  EXPECT_GE(game.finalScore, 8);
  EXPECT_GE(game.mostAboard, 3);  // the cap grew with the score
  EXPECT_LE(game.mostAboard, 13);
  // The fall ended the game, and nothing counted after it.
  ASSERT_GE(game.fallStep, 0);
  EXPECT_EQ(game.finalState, GameOver);
  EXPECT_EQ(game.finalScore, game.scoreAtFall);
  EXPECT_EQ(game.killsAtEnd, game.scoreAtFall);
}

TEST(WholeGameTest, SameDrawsAndInputGiveTheSameGame) {
  GameRecord first = PlayGame(11, 2);
  GameRecord second = PlayGame(11, 2);
  for (size_t i = 0; i < std::min(first.checksums.size(), second.checksums.size()); ++i)
    ASSERT_EQ(first.checksums[i], second.checksums[i]) << "step " << i;
  ASSERT_EQ(first.checksums.size(), second.checksums.size());
  for (size_t i = 0; i < first.checksums.size(); ++i)
    ASSERT_EQ(first.checksums[i], second.checksums[i]) << "step " << i;
  EXPECT_EQ(first.finalScore, second.finalScore);
  // And other draws give another game.
  GameRecord other = PlayGame(12, 2);
  EXPECT_NE(first.checksums, other.checksums);
}

}  // namespace
