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

// Where the file lives for the current environment; empty when there is no
// home folder.
std::string SettingsPath();

// The settings as the program keeps them from start to quit: the values in
// force and what the player was told about the file.
class PlayerSettings {
 public:
  // Reads the file at the path into the values. A missing file gives the
  // defaults quietly; an unreadable, damaged or oversized one gives the
  // defaults with one line on stderr, and so does each bad value.
  void LoadFrom(const std::string& path);
  // Writes the values into the file at the path: its text as it is now with
  // only the changed values replaced, atomically, in the place a symbolic
  // link there leads to. A file that cannot be read whole as text, or is
  // not a regular file, is never replaced. False when nothing was written
  // (told on stderr, once for these settings, with the reason).
  bool SaveTo(const std::string& path);

  // Start-up: the file at SettingsPath, then Apply.
  void Load();
  // After a change: the file at SettingsPath.
  void Save();
  // Hands the values to the audio; the game screen reads the shake when it
  // draws.
  void Apply() const;

  Settings values;

 private:
  // Set once a failed write has been told: the player hears it once a run,
  // not at every key press.
  bool writeProblemTold_ = false;
};

// The share of a match's shake the view shows at the level: 1, 0.5 or 0.
float ShakeScaleFor(ShakeLevel level);
