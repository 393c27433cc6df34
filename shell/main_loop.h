#pragma once
// The main loop: one iteration reads every pending event, updates the
// screens with the wall-clock time step, draws at most every 16 ms and then
// sleeps until the next frame is due, so an idle game leaves the processor
// alone.

#include <cstdint>
#include <functional>

#include "shell/screen_stack.h"

union SDL_Event;

// What the loop keeps between iterations: the screens it runs, whether it
// still runs, whether the window is shown, and when it last updated and drew.
struct MainLoop {
  ScreenStack screens;
  // Cleared by the quit event (the window's close, and SIGINT or SIGTERM,
  // which SDL turns into one) and by the title menu's Quit, which the game
  // screen is given this flag for.
  bool running = true;
  bool inactive = false;
  uint32_t lastUpdateTime = 0;
  uint32_t lastDrawTime = 0;
};

// What an iteration needs from the platform; tests supply their own.
struct LoopPlatform {
  bool (*pollEvent)(SDL_Event* event);  // false when the queue is empty
  void (*clearFrame)();
  void (*swapFrame)();
  std::function<void()> onQuit;  // saves what must survive the quit
  void (*sleepMs)(uint32_t ms);  // nullptr: never sleep (a fake clock)
};

// Puts the loop's values back to their start: running, active, last update
// at the clock's current reading and no frame drawn yet.
void StartMainLoop(MainLoop& loop);
void RunLoopIteration(MainLoop& loop, const LoopPlatform& platform);
void HandleLoopEvent(MainLoop& loop, SDL_Event& event, const LoopPlatform& platform);

constexpr uint32_t kFrameIntervalMs = 16;
