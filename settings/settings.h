#pragma once
// The player's own choices: master volume, mute and how much the view shakes.
// Kept in $XDG_CONFIG_HOME/brinebash/settings, read at start and written
// whenever one of them changes.

#include <string>
#include <vector>

enum class ShakeLevel { Full, Half, Off };

struct Settings {
  int volume = 100;  // master volume in percent, 0 to 100 in steps of kVolumeStep
  bool muted = false;
  ShakeLevel shake = ShakeLevel::Full;
};

constexpr int kVolumeStep = 10;

// The values in force, and the file's lines as read (comments and keys this
// game does not know are written back as they were).
extern Settings settings;
extern std::vector<std::string> settingsLines;

// Where the file lives for the current environment; empty when there is no
// home folder.
std::string SettingsPath();

// Reads the file at the path into settings and settingsLines. A missing file
// gives the defaults quietly; an unreadable, damaged or oversized one gives
// the defaults with one line on stderr, and so does each bad value.
void LoadSettingsFrom(const std::string& path);
// Writes settings back over the path, atomically; false when it cannot.
bool SaveSettingsTo(const std::string& path);

// Start-up and change: the file at SettingsPath, then ApplySettings.
void LoadSettings();
void SaveSettings();

// Hands the values to the parts that use them (audio, screen shake).
void ApplySettings();

// Defaults and no lines; for tests.
void ResetSettings();
