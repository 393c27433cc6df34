#pragma once
// The player's own choices: master volume, mute and how much the view shakes.
// Kept in $XDG_CONFIG_HOME/brinebash/settings, read at start and written
// whenever one of them changes.

#include <string>

enum class ShakeLevel { Full, Half, Off };

struct Settings {
  int volume = 100;  // master volume in percent, 0 to 100 in steps of kVolumeStep
  bool muted = false;
  ShakeLevel shake = ShakeLevel::Full;
};

constexpr int kVolumeStep = 10;

// The values in force.
extern Settings settings;
// Set once a failed write of the file has been told on stderr: the player
// hears it once a run, not at every key press.
extern bool settingsWriteProblemTold;

// Where the file lives for the current environment; empty when there is no
// home folder.
std::string SettingsPath();

// Reads the file at the path into settings. A missing file gives the
// defaults quietly; an unreadable, damaged or oversized one gives the
// defaults with one line on stderr, and so does each bad value.
void LoadSettingsFrom(const std::string& path);
// Writes settings into the file at the path: its text as it is now with
// only the changed values replaced, atomically, in the place a symbolic link
// there leads to. A file that cannot be read whole as text, or is not a
// regular file, is never replaced. False when nothing was written (told on
// stderr, once a run, with the reason).
bool SaveSettingsTo(const std::string& path);

// Start-up and change: the file at SettingsPath, then ApplySettings.
void LoadSettings();
void SaveSettings();

// The share of a match's shake the view shows at the level: 1, 0.5 or 0.
float ShakeScaleFor(ShakeLevel level);

// Hands the values to the audio; the game screen reads the shake when it
// draws.
void ApplySettings();

// Defaults, and nothing told yet; for tests.
void ResetSettings();
