#include "settings/settings.h"

#include <cstdio>
#include <cstdlib>

#include "game/screen_shake.h"
#include "persistence/atomic_file.h"
#include "persistence/data_folder.h"
#include "settings/settings_format.h"
#include "shell/audio.h"

Settings settings;
std::vector<std::string> settingsLines;

namespace {

// A settings file is a few lines; anything this large is not one.
constexpr size_t kLargestFile = 64 * 1024;

void Complain(const std::string& path, const std::string& problem) {
  std::fprintf(stderr, "brinebash: %s: %s\n", path.c_str(), problem.c_str());
}

float ShakeScaleFor(ShakeLevel level) {
  switch (level) {
    case ShakeLevel::Half:
      return 0.5f;
    case ShakeLevel::Off:
      return 0.0f;
    case ShakeLevel::Full:
      break;
  }
  return 1.0f;
}

}  // namespace

std::string SettingsPath() {
  std::string home = HomeFolder();
  std::string folder = XdgFolderFor(std::getenv("XDG_CONFIG_HOME"),
                                    home.empty() ? nullptr : home.c_str(), "/.config", "brinebash");
  return folder.empty() ? "" : folder + "/settings";
}

void LoadSettingsFrom(const std::string& path) {
  settings = Settings();
  settingsLines.clear();
  FileRead read = ReadRegularFile(path, kLargestFile + 1);
  if (read.outcome == FileRead::Outcome::Missing) return;
  if (read.outcome == FileRead::Outcome::Unreadable) {
    Complain(path, read.reason + "; using the defaults");
    return;
  }
  if (read.bytes.size() > kLargestFile) {
    Complain(path, "is larger than 64 KiB; using the defaults");
    return;
  }
  std::vector<std::string> problems;
  settingsLines = ParseSettings(read.bytes, settings, problems);
  for (const std::string& problem : problems) Complain(path, problem);
}

bool SaveSettingsTo(const std::string& path) {
  size_t slash = path.rfind('/');
  if (path.empty() || slash == std::string::npos || !CreateFolders(path.substr(0, slash)) ||
      !WriteFileAtomically(path, RenderSettings(settingsLines, settings))) {
    Complain(path.empty() ? "settings" : path, "cannot be written");
    return false;
  }
  return true;
}

void LoadSettings() {
  LoadSettingsFrom(SettingsPath());
  ApplySettings();
}

void SaveSettings() { SaveSettingsTo(SettingsPath()); }

void ApplySettings() {
  SetMasterVolume(settings.muted ? 0 : settings.volume);
  shakeViewScale = ShakeScaleFor(settings.shake);
}

void ResetSettings() {
  settings = Settings();
  settingsLines.clear();
}
