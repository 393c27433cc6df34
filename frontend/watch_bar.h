#pragma once
// The thin bar at the bottom of the view while a recorded game is watched:
// the time and the length, how far along, the speed (or that it is paused)
// and the score. It shows on any input and fades after a while without.

#include <cstdint>
#include <string>

#include "frontend/text_line.h"

struct Texture;
struct _TTF_Font;

// What the bar shows.
struct WatchBarState {
  uint64_t timeMs = 0;
  uint64_t lengthMs = 0;
  int32_t speedQuarters = 4;
  bool paused = false;
  int32_t score = 0;
  float alpha = 1.0f;
};

// Seconds the bar stays after the last input, then the fade.
constexpr double kWatchBarShown = 2.0;
constexpr double kWatchBarFade = 0.3;
// Opacity with `left` seconds of the bar's time left.
float WatchBarAlpha(double left);

// "1:05 / 3:00": minutes and whole seconds.
std::string WatchTimeText(uint64_t timeMs, uint64_t lengthMs);
// "1/4x" to "8x", with the font's own fractions and times sign; "Paused".
std::string WatchSpeedText(int32_t speedQuarters, bool paused);

// The bar's pictures, font and the texts it last drew.
struct WatchBar {
  Texture* panel = nullptr;
  Texture* track = nullptr;
  Texture* fill = nullptr;
  _TTF_Font* font = nullptr;
  TextLine time, speed, score;
};

void LoadWatchBar(WatchBar& bar);
// Frees its pictures, its font and the lines rendered with it.
void UnloadWatchBar(WatchBar& bar);
// Drawn without the screen shake; needs a projection at rest.
void DrawWatchBar(WatchBar& bar, const WatchBarState& state);
