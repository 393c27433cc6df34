#include "game/watch.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

#include "frontend/title_menu.h"
#include "frontend/watch_bar.h"
#include "game/engine_screen.h"
#include "match/match.h"
#include "replay/replay_cursor.h"
#include "scene/death_circle_drawing.h"
#include "scene/match_sounds.h"
#include "shell/input.h"
#include "shell/watch_controls.h"

namespace {
// After a stall the recording catches up at most this much of the
// watcher's time at once.
constexpr uint64_t kMostOwedMs = 250;
// Updates a frame spends making copies ahead for quick seeks: a
// three-minute game has them all within a second or two.
constexpr uint64_t kIndexUpdatesPerFrame = 400;

// The recorded game is over once the circle has closed on the fall (the
// game-over screen would come next), or when its updates have run out.
bool RecordingOver(const WatchedGame& watch) {
  const Match& match = watch.cursor.match();
  if (match.phase == MatchPhase::Over) return match.circle.AtRest();
  return watch.cursor.AtEnd();
}

// The circle's shade after a seek: as far along as the game's time.
void ShadeAfterSeek(const WatchedGame& watch, CircleShade& shade) {
  const double seconds = double(watch.cursor.timeMs()) / 1000.0;
  shade.minAlpha = watch.fromBlack ? float(std::max(0.0, 1.0 - seconds)) : 0.0f;
}

void Command(WatchedGame& watch, const WatchCommands& c) {
  ReplayCursor& cursor = watch.cursor;
  if (c.pause) cursor.SetPaused(!cursor.paused());
  if (c.slower != c.faster) cursor.ChangeSpeed(c.faster ? 1 : -1);
  // A seek is stepped by UpdateWatching, over as many frames as it needs;
  // one pressed during another goes on from where that one was going.
  if (c.restart) {
    cursor.StartSeekTo(0);
  } else if (c.back != c.forth) {
    cursor.StartSeekBy(c.forth ? kWatchSeekMs : -kWatchSeekMs);
  }

  const bool pointerMoved = mouseX != watch.pointerX || mouseY != watch.pointerY;
  watch.pointerX = mouseX;
  watch.pointerY = mouseY;
  if (c.anyInput || pointerMoved) watch.barLeft = kWatchBarShown + kWatchBarFade;
}
}  // namespace

void StartWatching(EngineScreen& screen, Replay replay) {
  if (screen.watch.game) StopWatching(screen);
  const bool fromBlack = (replay.header.startFlags & kStartFromBlack) != 0;
  screen.watch.game = std::make_unique<WatchedGame>(std::move(replay));
  WatchedGame& watch = *screen.watch.game;
  watch.wasNameEntry = screen.state == NameEntry;
  if (watch.wasNameEntry) EndTextEntry();
  watch.fromBlack = fromBlack;
  watch.pointerX = mouseX;
  watch.pointerY = mouseY;
  screen.circleShade.minAlpha = fromBlack ? 1.0f : 0.0f;
}

void WatchAfterThisUpdate(EngineScreen& screen, Replay replay) { screen.watch.requested = std::move(replay); }

void StartRequestedWatching(EngineScreen& screen) {
  std::optional<Replay>& requested = screen.watch.requested;
  if (!requested) return;
  Replay replay = std::move(*requested);
  requested.reset();
  StartWatching(screen, std::move(replay));
}

bool Watching(const EngineScreen& screen) { return screen.watch.game != nullptr; }
const Match& WatchedMatch(const EngineScreen& screen) { return screen.watch.game->cursor.match(); }
uint64_t WatchedUpdates(const EngineScreen& screen) {
  return screen.watch.game ? screen.watch.game->cursor.updates() : 0;
}
uint64_t WatchedTimeMs(const EngineScreen& screen) {
  return screen.watch.game ? screen.watch.game->cursor.timeMs() : 0;
}
int32_t WatchSpeedQuarters(const EngineScreen& screen) {
  return screen.watch.game ? screen.watch.game->cursor.speedQuarters() : 4;
}
bool WatchPaused(const EngineScreen& screen) { return screen.watch.game && screen.watch.game->cursor.paused(); }

void UpdateWatching(EngineScreen& screen, double seconds) {
  const WatchCommands commands = ReadWatchCommands();
  if (commands.stop) {
    StopWatching(screen);
    return;
  }
  WatchedGame& watch = *screen.watch.game;
  Command(watch, commands);
  watch.barLeft = std::max(0.0, watch.barLeft - seconds);
  watch.cursor.Index(kIndexUpdatesPerFrame);

  ReplayCursor& cursor = watch.cursor;
  if (cursor.Seeking()) {
    cursor.ContinueSeek(kMostSeekUpdatesPerFrame);
    ShadeAfterSeek(watch, screen.circleShade);
    // The bar shows how far the seek has come; the game plays once it is over.
    if (cursor.Seeking()) return;
  }
  const bool normalSpeed = cursor.speedQuarters() == 4;
  const uint64_t most = kMostWatchedUpdatesPerFrame * uint64_t(std::max(1, cursor.speedQuarters() / 4));
  cursor.Play(seconds, most, kMostOwedMs, [&](const MatchEvents& events, double stepSeconds) {
    if (normalSpeed) PlayMatchSounds(screen.deck.sounds, events);
    screen.circleShade.Update(std::min(stepSeconds, 0.25));
  });
  if (RecordingOver(watch)) {
    StopWatching(screen);
    return;
  }
  if (cursor.AtEnd() && !cursor.paused()) {
    // After the fall the circle closes in the watcher's time.
    const double scaled = seconds * double(cursor.speedQuarters()) / 4.0;
    const MatchEvents events = cursor.StepPastEnd(scaled);
    if (normalSpeed) PlayMatchSounds(screen.deck.sounds, events);
    screen.circleShade.Update(std::min(std::max(scaled, 0.0), 0.25));
    if (RecordingOver(watch)) StopWatching(screen);
  }
}

void StopWatching(EngineScreen& screen) {
  if (!screen.watch.game) return;
  const bool nameEntry = screen.watch.game->wasNameEntry;
  screen.watch.game.reset();
  // The player's own match stood still meanwhile: the menu returns over it.
  screen.state = TitleMenu;
  EnterTitleMenu(screen.titleMenu, screen.circleShade);
  if (nameEntry) screen.ShowNamePrompt();
}

void DrawWatchingBar(EngineScreen& screen) {
  if (!screen.watch.game) return;
  const ReplayCursor& cursor = screen.watch.game->cursor;
  WatchBarState bar;
  bar.timeMs = cursor.timeMs();
  bar.lengthMs = cursor.lengthMs();
  bar.speedQuarters = cursor.speedQuarters();
  bar.paused = cursor.paused();
  bar.score = cursor.match().score;
  bar.alpha = WatchBarAlpha(screen.watch.game->barLeft);
  DrawWatchBar(screen.watchBar, bar);
}
