/*
 * Loads and saves the player's settings file and prints problems to stderr under the program's
 * name. Loading resets to defaults, then lets the parser fill in what the file validly says.
 * Saving reads the current text again, lets RenderSettings replace only the changed values, and
 * writes the result atomically where any final symbolic link points, keeping the old permission
 * bits. A write failure is printed once per PlayerSettings object.
 */
#include "settings/settings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "persistence/atomic_file.h"
#include "persistence/data_folder.h"
#include "persistence/link_target.h"
#include "settings/settings_format.h"
#include "shell/audio.h"

namespace {

// A settings file is a few lines; anything this large is not one.
constexpr size_t kLargestFile = 64 * 1024;

void Complain(const std::string& path, const std::string& problem) {
  std::fprintf(stderr, "brinebash: %s: %s\n", path.c_str(), problem.c_str());
}

// Writes the file; the reason when it did not.
std::string WriteSettingsFile(const std::string& path, const Settings& settings) {
  size_t slash = path.rfind('/');
  // An empty path or one without a slash leaves no folder to create; SettingsPath returns empty
  // when there is no home folder.
  if (path.empty() || slash == std::string::npos) return "there is no home folder to keep it in";
  if (!CreateFolders(path.substr(0, slash))) return std::strerror(errno);
  std::string problem;
  std::optional<std::string> target = FollowFinalLinks(path, problem);
  if (!target) return problem;
  // The text as it stands now, so that what the player wrote meanwhile stays.
  FileRead read = ReadRegularFile(*target, kLargestFile + 1);
  if (read.outcome == FileRead::Outcome::Unreadable) return read.reason;
  if (read.bytes.size() > kLargestFile) return "it is larger than 64 KiB";
  if (!IsSettingsText(read.bytes)) return "it is not a text file";
  struct stat info {};
  // existed stays false for a missing file, so only a file that was there has its mode restored
  // below.
  bool existed = read.outcome == FileRead::Outcome::Read && stat(target->c_str(), &info) == 0;
  // An existing file the user may not write is refused here rather than replaced.
  if (existed && access(target->c_str(), W_OK) != 0) return std::strerror(errno);
  std::string text = RenderSettings(read.bytes, settings);
  // The next start must be able to read what is written now.
  if (text.size() > kLargestFile) return "it would grow larger than 64 KiB";
  if (!WriteFileAtomically(*target, text)) return std::strerror(errno);
  // Puts back the old file's permission, setuid, setgid and sticky bits (07777) on the new text; a
  // chmod failure is ignored.
  if (existed) chmod(target->c_str(), info.st_mode & 07777);
  return "";
}

}  // namespace

std::string SettingsPath() {
  std::string home = HomeFolder();
  std::string folder = XdgFolderFor(std::getenv("XDG_CONFIG_HOME"),
                                    home.empty() ? nullptr : home.c_str(), "/.config", "brinebash");
  return folder.empty() ? "" : folder + "/settings";
}

void PlayerSettings::LoadFrom(const std::string& path) {
  // Starting from defaults means values the file lacks, or all values when the file is unreadable,
  // never keep what an earlier load set.
  values = Settings();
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
  ParseSettings(read.bytes, values, problems);
  for (const std::string& problem : problems) Complain(path, problem);
}

bool PlayerSettings::SaveTo(const std::string& path) {
  std::string problem = WriteSettingsFile(path, values);
  if (problem.empty()) return true;
  // An empty path is labelled "settings" so the message still names something.
  if (!writeProblemTold_) Complain(path.empty() ? "settings" : path, "not written: " + problem);
  // The flag stays set after a later success, so each object reports a failure at most once.
  writeProblemTold_ = true;
  return false;
}

void PlayerSettings::Load() {
  LoadFrom(SettingsPath());
  Apply();
}

void PlayerSettings::Save() { SaveTo(SettingsPath()); }

void PlayerSettings::Apply() const { SetMasterVolume(values.muted ? 0 : values.volume); }

float ShakeScaleFor(ShakeLevel level) {
  switch (level) {
    case ShakeLevel::Half:
      return 0.5f;
    case ShakeLevel::Off:
      return 0.0f;
    case ShakeLevel::Full:
      break;
  }
  // Full reaches here, and so does any value outside the enum; both give the full shake.
  return 1.0f;
}
