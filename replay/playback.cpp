#include "replay/playback.h"

#include "frontend/help_overlay.h"
#include "frontend/tutorial.h"
#include "game/death_circle.h"
#include "game/engine_screen.h"
#include "replay/game_checksum.h"
#include "shell/random.h"
#include "world/cannons.h"

namespace {
bool replayRunning = false;
}

bool ReplayRunning() { return replayRunning; }
void SetReplayRunning(bool running) { replayRunning = running; }

void BeginReplayGame(EngineScreen& screen, const ReplayHeader& header) {
  ClearRandomSource();
  SetRandomState(header.generatorState);
  tutorialPage = header.tutorialPage;
  screen.cannons->warnLit = (header.startFlags & kStartWarningLit) != 0;
  circleMinAlpha = (header.startFlags & kStartFromBlack) ? 1.0f : 0.0f;
  screen.RestartGame();
}

void ReplayUpdate(EngineScreen& screen, const ReplayStep& step) {
  ApplyGameInput(step.input);
  // The overlay is not updated while replaying; the record says when it held
  // the game.
  helpShown = step.input.helpShown;
  screen.UpdateGame(double(step.ms) / 1000.0);
}

ReplayCheck CheckReplay(EngineScreen& screen, const Replay& replay,
                        const std::function<void()>& afterUpdate) {
  ReplayCheck check;
  bool wasRunning = replayRunning;
  replayRunning = true;
  BeginReplayGame(screen, replay.header);
  ReplayStepReader reader(replay.steps);
  ReplayStep step;
  while (reader.Next(step)) {
    ReplayUpdate(screen, step);
    ++check.updatesRun;
    if (afterUpdate) afterUpdate();
    if (screen.state == GameOver) break;
  }
  replayRunning = wasRunning;

  const ReplayHeader& h = replay.header;
  check.score = screen.score;
  check.checksum = GameChecksum(screen);
  check.fell = screen.state == GameOver && check.updatesRun == h.updateCount;
  if (screen.state != GameOver) {
    check.problem = "the player's figure did not fall by the end of the recording";
  } else if (!check.fell) {
    check.problem = "the player's figure fell at update " + std::to_string(check.updatesRun) +
                    " of " + std::to_string(h.updateCount);
  } else if (check.score != h.finalScore) {
    check.problem = "the score differs";
  } else if (check.checksum != h.finalChecksum) {
    check.problem = "the final state differs";
  }
  check.matches = check.problem.empty();
  return check;
}
