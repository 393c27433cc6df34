#pragma once
// A small bar in the top right corner that shows the master volume, or that
// the sound is off, for a moment after either changes, then fades out.

struct Texture;
struct Settings;

struct VolumeBarPictures {
  Texture* panel = nullptr;
  Texture* speaker = nullptr;
  Texture* speakerMuted = nullptr;
  Texture* notchOn = nullptr;
  Texture* notchOff = nullptr;
};

struct VolumeBar {
  // Seconds the bar has left on screen; it fades over the last half second.
  double time = 0.0;
  VolumeBarPictures pictures;
};
constexpr double kVolumeBarShown = 1.5;
constexpr double kVolumeBarFade = 0.5;

void LoadVolumeBar(VolumeBar& bar);
void UnloadVolumeBar(VolumeBar& bar);
void ShowVolumeBar(VolumeBar& bar);
void UpdateVolumeBar(VolumeBar& bar, double seconds);
// Opacity now: 1 while shown, falling to 0 over the fade.
float VolumeBarAlpha(const VolumeBar& bar);
// The volume and mute of the settings, drawn without the screen shake;
// needs a projection at rest.
void DrawVolumeBar(const VolumeBar& bar, const Settings& settings);
