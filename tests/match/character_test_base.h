#pragma once
// A started game without a window for the figure tests: the death circle
// open, a scripted random source, no boarders yet.

#include <gtest/gtest.h>

#include <memory>

#include "match/enemy.h"
#include "match/enemy_list.h"
#include "match/player.h"
#include "game/engine_screen.h"
#include "match/match.h"
#include "match/random.h"
#include "shell/controls.h"
#include "support/game_fixture.h"
#include "match/ship.h"

class CharacterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screen_ = &StartHeadlessGame();
    UseDraws({0});
    OpenDeathCircleNow();
    player_ = &GameMatch().player;
  }
  void TearDown() override { ResetGameModules(); }

  // Next answers these values in order, then repeats the last one.
  void UseDraws(std::vector<int> values) {
    random_ = std::make_shared<ScriptedRandom>(std::move(values));
    auto source = random_;
    GameMatch().random.SetSource([source] { return source->Next(); });
  }

  // Moves the player's figure out of the way of a test about enemies.
  void ParkPlayer(float x = 800.0f, float y = 640.0f) {
    player_->x = x;
    player_->y = y;
    player_->ResetFeet();
  }

  EngineScreen* screen_ = nullptr;
  Player* player_ = nullptr;
  std::shared_ptr<ScriptedRandom> random_;
};
