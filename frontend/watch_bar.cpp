/*
 * Formats and draws the replay bar. WatchTimeText and WatchSpeedText turn the state into strings,
 * and DrawWatchBar lays out a panel, a track with its fill, and three TextLine texts that are
 * rendered again only when their strings change. WatchBarAlpha maps the seconds left to an opacity
 * from 0 to 1. LoadWatchBar must run before any draw, which reads the panel and track sizes.
 */
#include "frontend/watch_bar.h"

#include <algorithm>

#include "frontend/number_text.h"
#include "frontend/text_line.h"
#include "render/sprite.h"
#include "render/text.h"
#include "render/texture.h"

namespace {
constexpr float kBarTop = 716.0f;
constexpr float kTrackLeft = 290.0f;
constexpr float kTrackRight = 670.0f;
constexpr int kTextPoints = 18;

// Left edge at x, vertical centre on middle; a null texture is skipped.
void DrawMiddleLeft(Texture* texture, float x, float middle) {
  if (texture) DrawSprite(texture, x, middle - float(texture->height) / 2.0f, 0.0f, 0.0f, 0.0f);
}

void DrawMiddleRight(Texture* texture, float x, float middle) {
  if (texture) DrawMiddleLeft(texture, x - float(texture->width), middle);
}
}  // namespace

float WatchBarAlpha(double left) {
  if (left <= 0.0) return 0.0f;
  // 0.15 seconds left of the 0.3 second fade gives 0.5.
  return left >= kWatchBarFade ? 1.0f : float(left / kWatchBarFade);
}

std::string WatchTimeText(uint64_t timeMs, uint64_t lengthMs) {
  // Minutes are capped at 99999 so that the int32_t cast stays in range; 65000 ms gives "1:05".
  auto clock = [](uint64_t ms) {
    const uint64_t seconds = ms / 1000;
    const uint64_t s = seconds % 60;
    return NumberToText(int32_t(std::min<uint64_t>(seconds / 60, 99999))) + (s < 10 ? ":0" : ":") +
           NumberToText(int32_t(s));
  };
  return clock(timeMs) + " / " + clock(lengthMs);
}

std::string WatchSpeedText(int32_t speedQuarters, bool paused) {
  if (paused) return "Paused";
  // The font is read as Latin-1: \xBC and \xBD are the quarter and the
  // half, \xD7 the times sign.
  if (speedQuarters == 1) return "\xBC\xD7";
  if (speedQuarters == 2) return "\xBD\xD7";
  // Other speeds show whole times only: 4 quarters give 1, 8 give 2, and 6 is cut down to 1.
  return NumberToText(speedQuarters / 4) + "\xD7";
}

void LoadWatchBar(WatchBar& bar) {
  bar.panel = LoadTexture("Resource/watch/bar.png");
  bar.track = LoadTexture("Resource/watch/track.png");
  bar.fill = LoadTexture("Resource/watch/fill.png");
  bar.font = OpenFont("Resource/LiberationSans-Bold.ttf", kTextPoints);
}

void UnloadWatchBar(WatchBar& bar) {
  for (Texture* t : {bar.panel, bar.track, bar.fill}) DestroyTexture(t);
  // Frees each line's texture, which the reset below would otherwise drop unfreed.
  for (TextLine* line : {&bar.time, &bar.speed, &bar.score}) line->Clear();
  CloseFont(bar.font);
  bar = WatchBar{};
}

void DrawWatchBar(WatchBar& p, const WatchBarState& state) {
  if (state.alpha <= 0.0f) return;
  const float left = 512.0f - float(p.panel->width) / 2.0f;
  const float middle = kBarTop + float(p.panel->height) / 2.0f;
  SetDrawColor(1.0f, 1.0f, 1.0f, state.alpha);
  DrawSprite(p.panel, left, kBarTop, 0.0f, 0.0f, 0.0f);

  const float trackHalf = float(p.track->height) / 2.0f;
  DrawStretched(p.track, kTrackLeft, kTrackRight, middle - trackHalf, middle + trackHalf, 0.0f,
                0.0f, 0.0f);
  // A zero length would divide by zero, and the time is capped so the fill never passes the
  // track's end; 30000 of 120000 ms fills to 385.
  if (state.lengthMs > 0 && state.timeMs > 0) {
    const float done = float(std::min(state.timeMs, state.lengthMs)) / float(state.lengthMs);
    DrawStretched(p.fill, kTrackLeft, kTrackLeft + (kTrackRight - kTrackLeft) * done,
                  middle - trackHalf, middle + trackHalf, 0.0f, 0.0f, 0.0f);
  }

  DrawMiddleLeft(p.time.Show(p.font, WatchTimeText(state.timeMs, state.lengthMs)), left + 22.0f,
                 middle);
  DrawMiddleLeft(p.speed.Show(p.font, WatchSpeedText(state.speedQuarters, state.paused)),
                 kTrackRight + 22.0f, middle);
  DrawMiddleRight(p.score.Show(p.font, "Score " + NumberToText(state.score)),
                  left + float(p.panel->width) - 22.0f, middle);
  SetDrawColor(1.0f, 1.0f, 1.0f, 1.0f);
}
