#include "shell/main_loop.h"

#include <SDL/SDL.h>

#include "replay/replay_format.h"
#include "shell/clock.h"
#include "shell/input.h"
#include "shell/screen_stack.h"

// Replay readers bound the 0 ms updates of a game by the frames drawn.
static_assert(kShortestFrameMs == kFrameIntervalMs);

void StartMainLoop(MainLoop& loop) {
  loop.running = true;
  loop.inactive = false;
  loop.lastUpdateTime = ClockMs();
  loop.lastDrawTime = 0;
}

void HandleLoopEvent(MainLoop& loop, SDL_Event& event, const LoopPlatform& platform) {
  switch (event.type) {
    case SDL_QUIT:
      loop.running = false;
      if (platform.onQuit) platform.onQuit();
      return;
    case SDL_ACTIVEEVENT:
      if (event.active.state & SDL_APPACTIVE) loop.inactive = (event.active.gain == 0);
      return;
    default:
      DispatchEvent(loop.screens, event);
      HandleInputEvent(event);
      return;
  }
}

void RunLoopIteration(MainLoop& loop, const LoopPlatform& platform) {
  BeginInputFrame();
  SDL_Event event;
  while (platform.pollEvent(&event)) HandleLoopEvent(loop, event, platform);

  uint32_t now = ClockMs();
  // Unsigned differences stay right when the millisecond counter wraps.
  if (!loop.inactive) UpdateScreens(loop.screens, double(uint32_t(now - loop.lastUpdateTime)) / 1000.0);
  loop.lastUpdateTime = now;

  if (ClockMs() - loop.lastDrawTime >= kFrameIntervalMs) {
    loop.lastDrawTime = ClockMs();
    if (platform.clearFrame) platform.clearFrame();
    DrawScreens(loop.screens);
    if (platform.swapFrame) platform.swapFrame();
  }

  // Nothing is due before the next frame: sleep rather than spin. A quit
  // ends the loop at once; a frame already late, or due within a
  // millisecond, is not slept for.
  if (!loop.running || !platform.sleepMs) return;
  uint32_t sinceDraw = ClockMs() - loop.lastDrawTime;
  if (sinceDraw < kFrameIntervalMs && kFrameIntervalMs - sinceDraw > 1)
    platform.sleepMs(kFrameIntervalMs - sinceDraw);
}
