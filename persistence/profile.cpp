#include "persistence/profile.h"

#include <limits>

#include "persistence/profile_format.h"

void PlayerProfile::SetName(const char* name) {
  name_ = name == nullptr || name[0] == '\0' ? kAnonymousName : name;
}

void PlayerProfile::Load() {
  std::optional<std::string> bytes = file_.Load(kMaxProfileBytes);
  ProfileContents contents;
  if (bytes) {
    contents = DecodeProfile(*bytes);
    if (contents.damaged) file_.MarkDamaged(contents.problem);
  }
  if (contents.countsRead) {
    kills[0] = contents.counts[0];
    kills[1] = contents.counts[1];
  }
  // Without a name that could be read the player is asked again, as on a
  // first start, so a damaged file does not turn them into "[Anonymous]".
  // A profile that is there but cannot be opened is not a first start.
  askForName = !contents.name.has_value() && !file_.Unreadable();
  SetName(contents.name ? ShowableName(*contents.name).c_str() : nullptr);
}

void PlayerProfile::Save() { file_.Save(EncodeProfile(kills, name_)); }

void PlayerProfile::CountKill(int32_t kind) {
  if (kind < 0 || kind > 1) return;
  if (kills[kind] < std::numeric_limits<int32_t>::max()) kills[kind] += 1;
}
