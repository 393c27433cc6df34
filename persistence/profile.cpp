#include "persistence/profile.h"

#include <cstdlib>
#include <cstring>
#include <limits>

#include "persistence/atomic_file.h"
#include "persistence/data_folder.h"
#include "persistence/profile_format.h"

char* userName = nullptr;
int32_t killCounts[2] = {0, 0};
bool askForName = false;

namespace {
constexpr const char* kProfileFile = "profile";
constexpr const char* kAnonymous = "[Anonymous]";
}  // namespace

void SetUserName(const char* name) {
  std::free(userName);
  userName = strdup(name == nullptr || name[0] == '\0' ? kAnonymous : name);
}

const char* CurrentUserName() { return userName != nullptr ? userName : kAnonymous; }

void LoadProfile() {
  std::optional<std::string> bytes = ReadFileStart(DataFilePath(kProfileFile), kMaxProfileBytes);
  ProfileContents contents;
  if (bytes) contents = DecodeProfile(*bytes);
  if (contents.countsRead) {
    killCounts[0] = contents.counts[0];
    killCounts[1] = contents.counts[1];
  }
  // Without a name that could be read the player is asked again, as on a
  // first start, so a damaged file does not turn them into "[Anonymous]".
  askForName = !contents.name.has_value();
  SetUserName(contents.name ? contents.name->c_str() : nullptr);
}

void SaveProfile() {
  std::string path = PrepareDataFile(kProfileFile);
  if (path.empty()) return;
  WriteFileAtomically(path, EncodeProfile(killCounts, CurrentUserName()));
}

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
}
