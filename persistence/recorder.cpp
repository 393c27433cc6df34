#include "persistence/recorder.h"

#include <cmath>
#include <cstdio>

#include "match/match.h"
#include "match/step_time.h"
#include "replay/game_checksum.h"
#include "persistence/replay_files.h"
#include "replay/replay_format.h"
#include "replay/rules_version.h"

// Steps longer than kLongestRecordedStepMs are stored as it; that loses
// nothing only while the game cuts every step below it anyway.
static_assert(kLongestStall * 1000.0 <= double(kLongestRecordedStepMs));

namespace {
struct Recorder {
  bool recording = false;
  // A step that was no whole number of milliseconds cannot be replayed.
  bool unreplayable = false;
  ReplayHeader header;
  ReplayStepWriter steps;
  std::string ticket;
  std::string lastGame;
  std::string lastGameTicket;
  bool toldCannotWrite = false;
};
Recorder recorder;

void Save(const char* name, const std::string& bytes) {
  if (WriteReplayFile(name, bytes) || recorder.toldCannotWrite) return;
  recorder.toldCannotWrite = true;
  std::fprintf(stderr, "brinebash: cannot write replays to %s; games are not kept for watching\n",
               ReplayPath(name).c_str());
}
}  // namespace

void BeginRecording(const MatchStart& start, bool fromBlack, std::string ticket) {
  recorder.recording = true;
  recorder.unreplayable = false;
  recorder.ticket = std::move(ticket);
  recorder.steps = ReplayStepWriter();
  ReplayHeader& h = recorder.header;
  h = ReplayHeader();
  h.rulesVersion = kRulesVersion;
  h.generatorState = start.generatorState;
  h.tutorialPage = uint8_t(start.tutorialPage);
  if (start.warningLit) h.startFlags |= kStartWarningLit;
  if (fromBlack) h.startFlags |= kStartFromBlack;
}

void RecordUpdate(double seconds, const GameInput& input) {
  if (!recorder.recording) return;
  uint32_t ms = kLongestRecordedStepMs;
  if (seconds < kLongestRecordedStepMs / 1000.0) {
    ms = uint32_t(std::llround(seconds * 1000.0));
    if (double(ms) / 1000.0 != seconds) recorder.unreplayable = true;
  }
  recorder.steps.Append(ReplayStep{ms, input});
}

void FinishRecording(const Match& match) {
  if (!recorder.recording) return;
  recorder.recording = false;
  recorder.lastGame.clear();
  recorder.lastGameTicket.clear();
  if (recorder.unreplayable) return;
  ReplayHeader& h = recorder.header;
  h.updateCount = recorder.steps.updates();
  h.finalScore = match.score;
  h.finalChecksum = GameChecksum(match);
  recorder.lastGame = EncodeReplay(h, recorder.steps.Finish());
  recorder.lastGameTicket = std::move(recorder.ticket);
  Save(kLastReplay, recorder.lastGame);
}

void DiscardRecording() { recorder.recording = false; }

void KeepLastGameAsBest() {
  // Without a replay of the new best, an older one would claim to be it.
  if (recorder.lastGame.empty()) {
    RemoveReplayFile(kBestReplay);
    return;
  }
  Save(kBestReplay, recorder.lastGame);
}

bool RecordingGame() { return recorder.recording; }
uint64_t RecordedUpdates() { return recorder.steps.updates(); }
const std::string& LastGameReplay() { return recorder.lastGame; }
const std::string& LastGameTicket() { return recorder.lastGameTicket; }

void ResetRecorder() {
  bool told = recorder.toldCannotWrite;
  recorder = Recorder();
  recorder.toldCannotWrite = told;
}
