#include "support/recorded_game.h"

#include <algorithm>

#include "characters/enemy.h"
#include "characters/enemy_list.h"
#include "game/engine_screen.h"
#include "replay/game_checksum.h"
#include "replay/recorder.h"
#include "shell/random.h"
#include "support/game_fixture.h"
#include "support/scripted_player.h"
#include "world/cannons.h"

RecordedGame PlayRecordedGame(const RecordedGameOptions& options) {
  EngineScreen& screen = StartHeadlessGame();
  SeedRandom(options.seed);
  // Started again, so that the recording begins from this seed.
  screen.RestartGame();
  RecordedGame game;
  for (uint32_t update = 0; screen.state != GameOver && update < 4 * options.mostUpdates;
       ++update) {
    bool leave = screen.score >= options.leaveAtScore || update >= options.mostUpdates;
    StepInput input = ScriptedPlayerMove(screen, leave);
    input.escape = std::find(options.escapeAt.begin(), options.escapeAt.end(), update) !=
                   options.escapeAt.end();
    if (screen.state == Paused) {
      input.click = false;
      game.paused = true;
    }
    uint32_t ms = options.stepsMs[update % options.stepsMs.size()];
    StepGame(screen, input, double(ms) / 1000.0);
    game.checksums.push_back(GameChecksum(screen));
    for (const Enemy* e : enemies) game.sawCaptain |= e->kind == 1;
    game.sawCannonball |= screen.cannons->BallFlying();
  }
  game.score = screen.score;
  game.updates = game.checksums.size();
  if (screen.state == GameOver) game.replay = LastGameReplay();
  if (options.newBest) KeepLastGameAsBest();
  ResetGameModules();
  return game;
}

const std::vector<RegressionGame>& RegressionGames() {
  static const std::vector<RegressionGame> games = {
      {"short-60fps", {3, {17, 17, 16}, 2, {}, 200000}},
      {"short-12fps", {4, {83, 83, 84}, 3, {}, 40000}},
      {"paused-60fps", {6, {17, 17, 16}, 4, {300, 420, 1500, 1501, 2400, 2460}, 200000}},
      {"long-60fps", {11, {17, 17, 16}, 14, {}, 200000}},
  };
  return games;
}
