#include "persistence/profile.h"

#include <cstdlib>
#include <cstring>
#include <limits>

#include "persistence/data_file.h"
#include "persistence/profile_format.h"

char* userName = nullptr;
int32_t killCounts[2] = {0, 0};
bool askForName = false;

namespace {
constexpr const char* kAnonymous = "[Anonymous]";
DataFile profileFile("profile");
}  // namespace

void SetUserName(const char* name) {
  std::free(userName);
  userName = strdup(name == nullptr || name[0] == '\0' ? kAnonymous : name);
}

const char* CurrentUserName() { return userName != nullptr ? userName : kAnonymous; }

void LoadProfile() {
  std::optional<std::string> bytes = profileFile.Load(kMaxProfileBytes);
  ProfileContents contents;
  if (bytes) {
    contents = DecodeProfile(*bytes);
    if (contents.damaged) profileFile.MarkDamaged(contents.problem);
  }
  if (contents.countsRead) {
    killCounts[0] = contents.counts[0];
    killCounts[1] = contents.counts[1];
  }
  // Without a name that could be read the player is asked again, as on a
  // first start, so a damaged file does not turn them into "[Anonymous]".
  // A profile that is there but cannot be opened is not a first start.
  askForName = !contents.name.has_value() && !profileFile.Unreadable();
  SetUserName(contents.name ? ShowableName(*contents.name).c_str() : nullptr);
}

void SaveProfile() { profileFile.Save(EncodeProfile(killCounts, CurrentUserName())); }

void CountKill(int32_t kind) {
  if (kind < 0 || kind > 1) return;
  if (killCounts[kind] < std::numeric_limits<int32_t>::max()) killCounts[kind] += 1;
}

void ResetProfile() {
  std::free(userName);
  userName = nullptr;
  killCounts[0] = 0;
  killCounts[1] = 0;
  askForName = false;
  profileFile.Reset();
}
