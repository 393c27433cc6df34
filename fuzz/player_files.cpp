// The player's files in the data folder: the profile, the best score and the
// verified best. The first two bytes give the lengths of the best score's
// and the verified best's files, which come first; the rest is the profile.
// A profile that loads is saved and must load again as it was.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz/fuzz_support.h"
#include "persistence/data_folder.h"
#include "persistence/high_score.h"
#include "persistence/profile.h"
#include "persistence/profile_format.h"
#include "persistence/verified_best.h"

namespace {

std::string_view Take(std::string_view& bytes, size_t count) {
  std::string_view part = bytes.substr(0, count);
  bytes.remove_prefix(part.size());
  return part;
}

void Expect(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "player files: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string folder = [] {
    setenv("XDG_DATA_HOME", FuzzScratchFolder().c_str(), 1);
    const std::string made = DataFolder();
    CreateFolders(made);
    return made;
  }();
  if (size < 2) return 0;
  std::string_view bytes = FuzzText(data + 2, size - 2);
  const std::string_view best = Take(bytes, data[0] % 8);
  const std::string_view verified = Take(bytes, data[1] % 8);
  std::error_code ignored;
  for (const char* name : {"profile.bad", "hscore.bad"}) std::filesystem::remove(folder + "/" + name, ignored);
  WriteFuzzFile(folder + "/hscore", best);
  WriteFuzzFile(folder + "/verified", verified);
  WriteFuzzFile(folder + "/profile", bytes);

  BestScore score;
  score.Load();
  Expect(score.value >= 0, "a negative best score");
  const int32_t verifiedBest = VerifiedScore(folder);
  Expect(verifiedBest >= -1, "a verified best below -1");
  score.Verified();

  const ProfileContents decoded = DecodeProfile(bytes);
  if (decoded.name) ShowableName(*decoded.name);
  PlayerProfile profile;
  profile.Load();
  Expect(profile.kills[0] >= 0 && profile.kills[1] >= 0, "a negative count");
  profile.Save();
  PlayerProfile again;
  again.Load();
  Expect(again.Name() == profile.Name(), "the saved profile's name reads otherwise");
  Expect(again.kills[0] == profile.kills[0] && again.kills[1] == profile.kills[1],
         "the saved profile's counts read otherwise");
  Expect(!again.askForName || profile.askForName, "a saved name is asked for again");
  return 0;
}
