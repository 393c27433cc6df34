#include "replay/watch.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "characters/enemy_list.h"
#include "frontend/help_overlay.h"
#include "frontend/title_menu.h"
#include "frontend/tutorial.h"
#include "game/death_circle.h"
#include "game/engine_screen.h"
#include "game/name_entry.h"
#include "persistence/profile.h"
#include "replay/playback.h"
#include "shell/gamepad_input.h"
#include "shell/input.h"
#include "shell/keys.h"
#include "shell/random.h"

namespace {
// After a stall the recording catches up at most this far at once.
constexpr uint64_t kMostOwedMs = 250;

struct LiveInput {
  std::vector<KeyRecord> pressed, held;
  std::vector<uint8_t> buttons;
  int32_t x, y;
  GamepadState pad;
  bool helpShown;
};

struct Watch {
  bool on = false;
  Replay replay;
  std::optional<ReplayStepReader> reader;
  std::optional<ReplayStep> next;
  uint64_t owedMs = 0;
  uint64_t shown = 0;
  // The player's own, put back when watching ends.
  uint64_t generatorState = 0;
  int32_t tutorialPage = 0;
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
bool RecordingOver(const EngineScreen& screen) {
  if (screen.state == GameOver) return DeathCircleAtRest();
  return !watch.next;
}
}  // namespace

void StartWatching(EngineScreen& screen, Replay replay) {
  if (watch.on) StopWatching(screen);
  watch = Watch();
  watch.on = true;
  watch.generatorState = RandomState();
  watch.tutorialPage = tutorialPage;
  watch.wasNameEntry = screen.state == NameEntry;
  if (watch.wasNameEntry) EndTextEntry();
  watch.replay = std::move(replay);
  watch.reader.emplace(watch.replay.steps);
  TakeNext();
  SetReplayRunning(true);
  BeginReplayGame(screen, watch.replay.header);
}

void WatchAfterThisUpdate(Replay replay) { requested = std::move(replay); }

void StartRequestedWatching(EngineScreen& screen) {
  if (!requested) return;
  Replay replay = std::move(*requested);
  requested.reset();
  StartWatching(screen, std::move(replay));
}

bool Watching() { return watch.on; }
uint64_t WatchedUpdates() { return watch.shown; }

void UpdateWatching(EngineScreen& screen, double seconds) {
  if (KeyPressed(kKeyEscape)) {
    StopWatching(screen);
    return;
  }
  uint64_t ms = uint64_t(std::llround(std::max(seconds, 0.0) * 1000.0));
  watch.owedMs = std::min(watch.owedMs + ms, kMostOwedMs);

  // The recorded input stands in for the player's while the game runs, and
  // what the game counts for the player is put back afterwards.
  LiveInput live{keysPressed, keysHeld, mouseButtonsPressed, mouseX, mouseY, gamepad, helpShown};
  int32_t counts[2] = {killCounts[0], killCounts[1]};
  bool over = false;
  uint64_t updates = 0;
  while (!(over = RecordingOver(screen)) && updates < kMostWatchedUpdatesPerFrame) {
    if (!watch.next) {
      // After the fall the circle closes in the player's own time.
      ApplyGameInput(GameInput{});
      screen.UpdateGame(seconds);
      break;
    }
    if (watch.next->ms > watch.owedMs) break;
    watch.owedMs -= watch.next->ms;
    ReplayUpdate(screen, *watch.next);
    ++watch.shown;
    ++updates;
    TakeNext();
  }
  killCounts[0] = counts[0];
  killCounts[1] = counts[1];
  keysPressed = live.pressed;
  keysHeld = live.held;
  mouseButtonsPressed = live.buttons;
  mouseX = live.x;
  mouseY = live.y;
  gamepad = live.pad;
  helpShown = live.helpShown;
  if (over) StopWatching(screen);
}

void StopWatching(EngineScreen& screen) {
  if (!watch.on) return;
  SetReplayRunning(false);
  tutorialPage = watch.tutorialPage;
  bool nameEntry = watch.wasNameEntry;
  uint64_t generatorState = watch.generatorState;
  watch = Watch();
  screen.state = TitleMenu;
  EnterTitleMenu();
  if (nameEntry) BeginNameEntry();
  SetRandomState(generatorState);
}
