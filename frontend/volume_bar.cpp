/*
 * Keeps a countdown that ShowVolumeBar sets to kVolumeBarShown and UpdateVolumeBar runs down to
 * zero. The draw fades with the time left and shows a panel, a speaker picture chosen by mute, and
 * one notch per step. Loading must come first, as the draw reads the panel's width.
 */
#include "frontend/volume_bar.h"

#include "render/sprite.h"
#include "render/texture.h"
#include "settings/settings.h"

namespace {
constexpr float kPanelRight = 1008.0f;
constexpr float kPanelTop = 16.0f;
// One notch per volume step over 0 to 100; integer division drops any remainder.
constexpr int kNotches = 100 / kVolumeStep;
}  // namespace

void LoadVolumeBar(VolumeBar& bar) {
  VolumeBarPictures& p = bar.pictures;
  p.panel = LoadTexture("Resource/volume/panel.png");
  p.speaker = LoadTexture("Resource/volume/speaker.png");
  p.speakerMuted = LoadTexture("Resource/volume/speaker_muted.png");
  p.notchOn = LoadTexture("Resource/volume/notch_on.png");
  p.notchOff = LoadTexture("Resource/volume/notch_off.png");
}

void UnloadVolumeBar(VolumeBar& bar) {
  VolumeBarPictures& p = bar.pictures;
  for (Texture* t : {p.panel, p.speaker, p.speakerMuted, p.notchOn, p.notchOff}) DestroyTexture(t);
  p = VolumeBarPictures{};
}

void ShowVolumeBar(VolumeBar& bar) { bar.time = kVolumeBarShown; }

void UpdateVolumeBar(VolumeBar& bar, double seconds) {
  bar.time -= seconds;
  // Held at zero, which both the draw's early return and the alpha read as hidden.
  if (bar.time < 0.0) bar.time = 0.0;
}

float VolumeBarAlpha(const VolumeBar& bar) {
  if (bar.time >= kVolumeBarFade) return 1.0f;
  // 0.25 seconds left of a 0.5 second fade gives 0.5.
  return float(bar.time / kVolumeBarFade);
}

void DrawVolumeBar(const VolumeBar& bar, const Settings& settings) {
  if (bar.time <= 0.0) return;
  const VolumeBarPictures& p = bar.pictures;
  float left = kPanelRight - float(p.panel->width);
  SetDrawColor(1.0f, 1.0f, 1.0f, VolumeBarAlpha(bar));
  DrawSprite(p.panel, left, kPanelTop, 0.0f, 0.0f, 0.0f);
  DrawSprite(settings.muted ? p.speakerMuted : p.speaker, left + 14.0f, kPanelTop + 10.0f, 0.0f,
             0.0f, 0.0f);
  // One notch a step; the notches stay dim while the sound is off.
  int lit = settings.muted ? 0 : (settings.volume + kVolumeStep / 2) / kVolumeStep;
  // Half a step is added before dividing, so with steps of 10 a volume of 45 lights 5 notches.
  for (int i = 0; i < kNotches; ++i) {
    DrawSprite(i < lit ? p.notchOn : p.notchOff, left + 64.0f + 15.0f * float(i),
               kPanelTop + 18.0f, 0.0f, 0.0f, 0.0f);
  }
  SetDrawColor(1.0f, 1.0f, 1.0f, 1.0f);
}
