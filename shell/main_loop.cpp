#include "shell/main_loop.h"

#include <SDL/SDL.h>

#include "replay/replay_format.h"
#include "shell/clock.h"
#include "shell/input.h"
#include "shell/screen_stack.h"

// Replay readers bound the 0 ms updates of a game by the frames drawn.
static_assert(kShortestFrameMs == kFrameIntervalMs);

bool running = true;
bool inactive = false;
uint32_t lastUpdateTime = 0;
uint32_t lastDrawTime = 0;

void StartMainLoop() {
  running = true;
  inactive = false;
  lastUpdateTime = ClockMs();
  lastDrawTime = 0;
}

void HandleLoopEvent(SDL_Event& event, const LoopPlatform& platform) {
  switch (event.type) {
    case SDL_QUIT:
      running = false;
      if (platform.onQuit) platform.onQuit();
      return;
    case SDL_ACTIVEEVENT:
      if (event.active.state & SDL_APPACTIVE) inactive = (event.active.gain == 0);
      return;
    default:
      DispatchEvent(event);
      HandleInputEvent(event);
      return;
  }
}

void RunLoopIteration(const LoopPlatform& platform) {
  BeginInputFrame();
  SDL_Event event;
  while (platform.pollEvent(&event)) HandleLoopEvent(event, platform);

  uint32_t now = ClockMs();
  // Unsigned differences stay right when the millisecond counter wraps.
  if (!inactive) UpdateScreens(double(uint32_t(now - lastUpdateTime)) / 1000.0);
  lastUpdateTime = now;

  if (ClockMs() - lastDrawTime >= kFrameIntervalMs) {
    lastDrawTime = ClockMs();
    if (platform.clearFrame) platform.clearFrame();
    DrawScreens();
    if (platform.swapFrame) platform.swapFrame();
  }

  // Nothing is due before the next frame: sleep rather than spin. A quit
  // ends the loop at once; a frame already late, or due within a
  // millisecond, is not slept for.
  if (!running || !platform.sleepMs) return;
  uint32_t sinceDraw = ClockMs() - lastDrawTime;
  if (sinceDraw < kFrameIntervalMs && kFrameIntervalMs - sinceDraw > 1)
    platform.sleepMs(kFrameIntervalMs - sinceDraw);
}
