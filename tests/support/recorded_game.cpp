/*
 * Plays a whole game headless with the scripted player, on keyboard and mouse or on a gamepad, and
 * records a checksum of the match after every update. It returns the recorder's replay when the
 * game reached its end. The options give the seed, a repeating cycle of step lengths, the score or
 * update count at which the scripted player is told to leave, and the updates where Escape, a lost
 * pad or F1 come. RegressionGames holds fixed option sets under names.
 */
#include "support/recorded_game.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "match/enemy.h"
#include "match/enemy_list.h"
#include "match/player.h"
#include "game/engine_screen.h"
#include "replay/game_checksum.h"
#include "persistence/recorder.h"
#include "shell/gamepad_input.h"
#include "match/gamepad_layout.h"
#include "shell/input.h"
#include "shell/keys.h"
#include "match/random.h"
#include "support/game_fixture.h"
#include "support/scripted_player.h"
#include "match/cannons.h"

namespace {

bool At(const std::vector<uint32_t>& updates, uint32_t update) {
  return std::find(updates.begin(), updates.end(), update) != updates.end();
}

// The stick pushed `tilt` of the way from the dead zone to the rim along
// (x, y), or let go when that is (0, 0).
void PushStick(uint8_t axisX, float x, float y, float tilt) {
  // For example, with tilt 0.5 the push lies halfway from the dead zone to the rim. Along (1, -1),
  // whose length is about 1.414, each axis gets about push / 1.414. A (0, 0) direction gives scale
  // 0, so both axes return to 0.
  float length = std::sqrt(x * x + y * y);
  float push = float(kPadDeadZone) + tilt * float(kPadAxisMax - kPadDeadZone);
  float scale = length > 0.0f ? push / length : 0.0f;
  InputPadAxis(axisX, int16_t(std::lround(x * scale)));
  InputPadAxis(uint8_t(axisX + 1), int16_t(std::lround(y * scale)));
}

// One update of the main loop with the scripted player's wishes made on the
// gamepad.
void StepGameOnPad(EngineScreen& screen, const StepInput& in, bool start, bool lost, bool help,
                   double seconds) {
  BeginInputFrame();
  // The pad drops and reconnects within the same frame, before the sticks are pushed again.
  if (lost) {
    InputPadLost();
    InputPadConnected();
  }
  PushStick(kPadAxisLeftX, float(in.d) - float(in.a), float(in.s) - float(in.w), 0.5f);
  const Player& p = screen.match.player;
  // The right stick points at full tilt from the player's position toward the scripted mouse
  // point.
  PushStick(kPadAxisRightX, float(in.mouseX) - p.x, float(in.mouseY) - p.y, 1.0f);
  // A pull counts once: the trigger goes back to rest between shoves.
  bool pull = in.click && gamepad.axes[kPadAxisRightTrigger] == 0;
  InputPadAxis(kPadAxisRightTrigger, pull ? int16_t(kPadAxisMax) : int16_t(0));
  // Escape on the keyboard becomes pad Start here, pressed and released within the frame.
  if (start) {
    InputPadButton(kPadButtonStart, true);
    InputPadButton(kPadButtonStart, false);
  }
  if (help) {
    InputKeyDown(KeyRecord{uint8_t(kKeyF1), kKeyF1, 0, 0});
    InputKeyUp(uint8_t(kKeyF1));
  }
  screen.Update(seconds);
}

}  // namespace

RecordedGame PlayRecordedGame(const RecordedGameOptions& options) {
  EngineScreen& screen = StartHeadlessGame();
  // The stored best is 0 or the largest int32, so the game's score can beat it or cannot.
  screen.files.best.value = options.newBest ? 0 : INT32_MAX;
  GameMatch().random.Seed(options.seed);
  // Started again, so that the recording begins from this seed.
  screen.RestartGame();
  if (options.gamepad) InputPadConnected();
  RecordedGame game;
  // Stops at game over or after four times mostUpdates. From mostUpdates on, leave is set, which
  // leaves up to three times that many updates for the game to end.
  for (uint32_t update = 0; screen.state != GameOver && update < 4 * options.mostUpdates;
       ++update) {
    bool leave = screen.match.score >= options.leaveAtScore || update >= options.mostUpdates;
    StepInput input = ScriptedPlayerMove(screen, leave);
    input.escape = At(options.escapeAt, update);
    // Clicks are dropped while paused, and the result notes that a pause happened.
    if (screen.state == Paused) {
      input.click = false;
      game.paused = true;
    }
    // Step lengths cycle, so for {17, 17, 16} updates 0, 1 and 2 take 17, 17 and 16 ms and then
    // repeat. stepsMs must not be empty.
    uint32_t ms = options.stepsMs[update % options.stepsMs.size()];
    if (options.gamepad)
      StepGameOnPad(screen, input, input.escape, At(options.padLostAt, update),
                    At(options.helpAt, update), double(ms) / 1000.0);
    else
      StepGame(screen, input, double(ms) / 1000.0);
    game.checksums.push_back(GameChecksum(screen.match));
    for (const Enemy& e : GameMatch().enemies) game.sawCaptain |= e.kind == 1;
    game.sawCannonball |= screen.match.cannons.BallFlying();
  }
  game.score = screen.match.score;
  game.updates = game.checksums.size();
  // The replay is kept only when the game ended; otherwise the result's replay stays default.
  if (screen.state == GameOver) game.replay = screen.recorder.LastGameReplay();
  // Resets after the run so the next test starts from clean modules.
  ResetGameModules();
  return game;
}

const std::vector<RegressionGame>& RegressionGames() {
  // Built once, on first call. The step cycles match the names: 17+17+16 = 50 ms for three updates
  // is 60 per second, and 83+83+84 = 250 ms is 12 per second.
  static const std::vector<RegressionGame> games = {
      {"short-60fps", {3, {17, 17, 16}, 2, {}, 200000}},
      {"short-12fps", {4, {83, 83, 84}, 3, {}, 40000}},
      {"paused-60fps", {6, {17, 17, 16}, 4, {300, 420, 1500, 1501, 2400, 2460}, 200000}},
      {"long-60fps", {11, {17, 17, 16}, 14, {}, 200000}},
  };
  return games;
}
