/*
 * Turns a recorded header into a match start and steps a match with each recorded time step in
 * seconds. A whole replay is checked by running it until the match is over or the steps run out.
 * Its end is then judged against the header in order: whether the fall was reached, whether it
 * came at the last update, then the score, then the checksum. Only the first failure found is
 * reported.
 */
#include "replay/playback.h"

#include "replay/game_checksum.h"

MatchStart ReplayStart(const ReplayHeader& header) {
  MatchStart start;
  start.generatorState = header.generatorState;
  start.tutorialPage = header.tutorialPage;
  start.warningLit = (header.startFlags & kStartWarningLit) != 0;
  return start;
}

MatchEvents ReplayUpdate(Match& match, const ReplayStep& step) {
  return match.Step(step.input, double(step.ms) / 1000.0);
}

ReplayCheck CheckReplay(const Replay& replay,
                        const std::function<void(const Match&)>& afterUpdate,
                        const KeepChecking& keepGoing) {
  ReplayCheck check;
  Match match;
  // Unwatched, the check moves nothing that is only drawn.
  match.decorations = afterUpdate != nullptr;
  match.Start(ReplayStart(replay.header));
  ReplayStepReader reader(replay.steps);
  ReplayStep step;
  while (reader.Next(step)) {
    ReplayUpdate(match, step);
    ++check.updatesRun;
    if (afterUpdate) afterUpdate(match);
    // Stopping at the fall leaves any later steps unread, which shows as updatesRun short of the
    // header's count.
    if (match.phase == MatchPhase::Over) break;
    // The budget is asked only after every 4096th update, such as updates 4096 and 8192, and never
    // on the others.
    if (keepGoing && check.updatesRun % kUpdatesBetweenBudgetChecks == 0 && !keepGoing()) {
      check.stopped = true;
      check.problem = "took too long to replay";
      return check;
    }
  }

  const ReplayHeader& h = replay.header;
  bool over = match.phase == MatchPhase::Over;
  check.score = match.score;
  check.checksum = GameChecksum(match);
  check.fell = over && check.updatesRun == h.updateCount;
  if (!over) {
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
