/*
 * Plays headless matches with a scripted player and records every update through ReplayStepWriter,
 * then seals the steps under a header that carries the rules version, generator state, update
 * count, a score and the match's checksum. The player turns tutorial pages one press at a time,
 * stands, then holds A, and can move the pointer or add 0 ms padding updates to change the file's
 * size without changing the game. HeavyGame writes its step stream once and wraps it in a fresh
 * header for each generator state. TicketState and TodayUtc read the values the upload tests
 * compare a stored game against.
 */
#include "server/made_games.h"

#include <ctime>
#include <string>

#include "match/match.h"
#include "replay/game_checksum.h"
#include "replay/replay_format.h"
#include "replay/rules_version.h"

MadeGame MakeGame(uint64_t generatorState, uint32_t tutorialMs, uint32_t standMs, uint32_t stepMs,
                  int32_t claimedScore, uint32_t padding, bool pointerMoving) {
  Match match;
  MatchStart start;
  start.generatorState = generatorState;
  // With tutorialMs at 0 the match starts at kTutorialPageCount, past the last page, so no
  // tutorial is shown.
  start.tutorialPage = tutorialMs > 0 ? 0 : kTutorialPageCount;
  match.Start(start);
  ReplayStepWriter writer;
  MadeGame made;
  uint64_t playingSince = 0;  // game time when the last page was turned
  bool pressedLast = false;
  // Ten minutes of game time at most, which no test needs.
  while (match.phase != MatchPhase::Over && made.gameMs < 600000) {
    ReplayStep step;
    step.ms = stepMs;
    if (match.TutorialShown()) {
      // A page turns on a press; a key held down presses once.
      if (made.gameMs >= tutorialMs && !pressedLast) step.input.pressed = kPressReturn;
      pressedLast = step.input.pressed != 0;
      // Reset on every tutorial step to the end of that step, so standMs counts from the update
      // after the last page turns.
      playingSince = made.gameMs + stepMs;
    } else if (made.gameMs >= playingSince + standMs) {
      step.input.held = kHeldA;
    }
    if (pointerMoving) {
      // Round and round the middle of the view, a few pixels an update.
      const uint64_t turn = made.gameMs / stepMs % 64;
      step.input.pointerX = int32_t(400 + (turn < 32 ? turn : 64 - turn) * 5);
      step.input.pointerY = int32_t(300 + (turn + 16) % 64 * 3);
    }
    writer.Append(step);
    match.Step(step.input, double(step.ms) / 1000.0);
    made.gameMs += stepMs;
    // Each padding update takes 0 ms, keeps the held keys and sets pointerX to 1 or 0 in turn; it
    // stops early if the match ends during the padding.
    for (uint32_t i = 0; i < padding && match.phase != MatchPhase::Over; ++i) {
      ReplayStep still;
      still.input.held = step.input.held;
      still.input.pointerX = i % 2 == 0 ? 1 : 0;
      writer.Append(still);
      match.Step(still.input, 0.0);
    }
  }
  ReplayHeader header;
  header.rulesVersion = kRulesVersion;
  header.generatorState = generatorState;
  header.tutorialPage = uint8_t(start.tutorialPage);
  header.updateCount = writer.updates();
  // A negative claim keeps the played score; the checksum always comes from the played match,
  // whatever score the header claims.
  header.finalScore = claimedScore >= 0 ? claimedScore : match.score;
  header.finalChecksum = GameChecksum(match);
  // The real score, which tests compare with the header's when a claim is forged.
  made.score = match.score;
  made.replay = EncodeReplay(header, writer.Finish());
  return made;
}

HeavyGame::HeavyGame(int seconds) {
  ReplayStepWriter writer;
  for (int second = 0; second < seconds; ++second) {
    // Each second is one 1000 ms step followed by 16,383 steps of 0 ms, so every second adds
    // 16,384 updates.
    writer.Append(ReplayStep{1000, {}});
    for (int i = 0; i < 16383; ++i) writer.Append(ReplayStep{});
  }
  updates = writer.updates();
  steps = writer.Finish();
}

std::string HeavyGame::Replay(uint64_t generatorState) const {
  ReplayHeader header;
  header.rulesVersion = kRulesVersion;
  header.generatorState = generatorState;
  header.tutorialPage = 0;  // never turned: the game is held, the figure never falls
  header.updateCount = updates;
  return EncodeReplay(header, steps);
}

// Finds the last dot, then the dot before it, and parses the 16 characters just before that second
// dot as hexadecimal; it returns 0 when there are fewer than two dots or fewer than 17 characters
// before the second one, and std::stoull throws if those characters are not hexadecimal.
uint64_t TicketState(const std::string& ticket) {
  // The third part from the end: ...<state>.<issued>.<mac>
  size_t end = ticket.rfind('.');
  if (end == std::string::npos || end == 0) return 0;
  // Searching from end - 1 skips the last dot itself; the end == 0 check above keeps end - 1 from
  // wrapping around.
  end = ticket.rfind('.', end - 1);
  if (end == std::string::npos || end < 17) return 0;
  return std::stoull(ticket.substr(end - 16, 16), nullptr, 16);
}

std::string TodayUtc() {
  char text[16];
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  // gmtime_r gives the UTC calendar date; the ten characters of YYYY-MM-DD and the terminating NUL
  // fit in the 16-byte buffer.
  std::strftime(text, sizeof text, "%Y-%m-%d", &utc);
  return text;
}
