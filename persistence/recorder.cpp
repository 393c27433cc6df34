/*
 * Builds a header at Begin and one step per update, then at Finish encodes them into a replay kept
 * in memory and written as the last game. KeepLastGameAsBest copies that replay to the best file,
 * or removes the best file. RecordUpdate and Finish do nothing until Begin has run.
 */
#include "persistence/recorder.h"

#include <cmath>
#include <cstdio>

#include "match/match.h"
#include "match/step_time.h"
#include "replay/game_checksum.h"
#include "persistence/replay_files.h"
#include "replay/rules_version.h"

// Steps longer than kLongestRecordedStepMs are stored as it; that loses
// nothing only while the game cuts every step below it anyway.
static_assert(kLongestStall * 1000.0 <= double(kLongestRecordedStepMs));

void Recorder::Save(const char* name, const std::string& bytes) {
  // Only the first failed write is reported; later failures stay silent.
  if (WriteReplayFile(name, bytes) || toldCannotWrite_) return;
  toldCannotWrite_ = true;
  std::fprintf(stderr, "brinebash: cannot write replays to %s; games are not kept for watching\n",
               ReplayPath(name).c_str());
}

void Recorder::Begin(const MatchStart& start, bool fromBlack, std::string ticket) {
  recording_ = true;
  unreplayable_ = false;
  ticket_ = std::move(ticket);
  steps_ = ReplayStepWriter();
  ReplayHeader& h = header_;
  h = ReplayHeader();
  h.rulesVersion = kRulesVersion;
  h.generatorState = start.generatorState;
  h.tutorialPage = uint8_t(start.tutorialPage);
  if (start.warningLit) h.startFlags |= kStartWarningLit;
  if (fromBlack) h.startFlags |= kStartFromBlack;
}

void Recorder::RecordUpdate(double seconds, const GameInput& input) {
  if (!recording_) return;
  uint32_t ms = kLongestRecordedStepMs;
  // Steps are stored in whole milliseconds: 0.0167 s rounds to 17 ms, which reads back as 0.017 s,
  // so that game is marked unreplayable.
  if (seconds < kLongestRecordedStepMs / 1000.0) {
    ms = uint32_t(std::llround(seconds * 1000.0));
    if (double(ms) / 1000.0 != seconds) unreplayable_ = true;
  }
  steps_.Append(ReplayStep{ms, input});
}

void Recorder::Finish(const Match& match) {
  if (!recording_) return;
  recording_ = false;
  // This is cleared before the unreplayable check, so a game that cannot be replayed does not
  // leave an earlier game's replay or ticket behind.
  lastGame_.clear();
  lastGameTicket_.clear();
  if (unreplayable_) return;
  ReplayHeader& h = header_;
  h.updateCount = steps_.updates();
  h.finalScore = match.score;
  h.finalChecksum = GameChecksum(match);
  lastGame_ = EncodeReplay(h, steps_.Finish());
  lastGameTicket_ = std::move(ticket_);
  Save(kLastReplay, lastGame_);
}

void Recorder::KeepLastGameAsBest() {
  // Without a replay of the new best, an older one would claim to be it.
  if (lastGame_.empty()) {
    RemoveReplayFile(kBestReplay);
    return;
  }
  Save(kBestReplay, lastGame_);
}
