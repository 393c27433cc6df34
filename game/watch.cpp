#include "game/watch.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "game/engine_screen.h"
#include "frontend/title_menu.h"
#include "match/match.h"
#include "replay/playback.h"
#include "scene/death_circle_drawing.h"
#include "scene/match_sounds.h"
#include "shell/input.h"
#include "shell/keys.h"

namespace {
// After a stall the recording catches up at most this far at once.
constexpr uint64_t kMostOwedMs = 250;

struct Watch {
  bool on = false;
  Replay replay;
  Match match;
  std::optional<ReplayStepReader> reader;
  std::optional<ReplayStep> next;
  uint64_t owedMs = 0;
  uint64_t shown = 0;
  bool wasNameEntry = false;
};
Watch watch;
std::optional<Replay> requested;

void TakeNext() {
  ReplayStep step;
  if (watch.reader->Next(step))
    watch.next = step;
  else
    watch.next.reset();
}

// The recorded game is over once the circle has closed on the fall (the
// game-over screen would come next), or when its updates have run out.
bool RecordingOver() {
  if (watch.match.phase == MatchPhase::Over) return watch.match.circle.AtRest();
  return !watch.next;
}

void StepWatched(const GameInput& input, double seconds) {
  PlayMatchSounds(watch.match.Step(input, seconds));
  UpdateCircleShade(std::min(std::max(seconds, 0.0), 0.25));
}
}  // namespace

void StartWatching(EngineScreen& screen, Replay replay) {
  if (watch.on) StopWatching(screen);
  watch = Watch();
  watch.on = true;
  watch.wasNameEntry = screen.state == NameEntry;
  if (watch.wasNameEntry) EndTextEntry();
  watch.replay = std::move(replay);
  watch.reader.emplace(watch.replay.steps);
  TakeNext();
  circleMinAlpha = (watch.replay.header.startFlags & kStartFromBlack) ? 1.0f : 0.0f;
  watch.match.Start(ReplayStart(watch.replay.header));
}

void WatchAfterThisUpdate(Replay replay) { requested = std::move(replay); }

void StartRequestedWatching(EngineScreen& screen) {
  if (!requested) return;
  Replay replay = std::move(*requested);
  requested.reset();
  StartWatching(screen, std::move(replay));
}

bool Watching() { return watch.on; }
const Match& WatchedMatch() { return watch.match; }
uint64_t WatchedUpdates() { return watch.shown; }

void UpdateWatching(EngineScreen& screen, double seconds) {
  if (KeyPressed(kKeyEscape)) {
    StopWatching(screen);
    return;
  }
  uint64_t ms = uint64_t(std::llround(std::max(seconds, 0.0) * 1000.0));
  watch.owedMs = std::min(watch.owedMs + ms, kMostOwedMs);

  bool over = false;
  uint64_t updates = 0;
  while (!(over = RecordingOver()) && updates < kMostWatchedUpdatesPerFrame) {
    if (!watch.next) {
      // After the fall the circle closes in the player's own time.
      StepWatched(GameInput{}, seconds);
      break;
    }
    if (watch.next->ms > watch.owedMs) break;
    watch.owedMs -= watch.next->ms;
    StepWatched(watch.next->input, double(watch.next->ms) / 1000.0);
    ++watch.shown;
    ++updates;
    TakeNext();
  }
  if (over) StopWatching(screen);
}

void StopWatching(EngineScreen& screen) {
  if (!watch.on) return;
  bool nameEntry = watch.wasNameEntry;
  watch = Watch();
  // The player's own match stood still meanwhile: the menu returns over it.
  screen.state = TitleMenu;
  EnterTitleMenu();
  if (nameEntry) screen.ShowNamePrompt();
}
