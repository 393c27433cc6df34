#pragma once
// The player's profile: name and lifetime counts of pirates and captains
// sent overboard, kept in the game's data folder.

#include <cstdint>
#include <string>

#include "persistence/data_file.h"

// The name of a player who has given none.
constexpr const char* kAnonymousName = "[Anonymous]";

class PlayerProfile {
 public:
  // Reads the profile. A missing file, or one whose name cannot be read, sets
  // askForName and gives "[Anonymous]"; counters are taken only when they
  // were all there, a negative one as 0. A damaged file or one of another
  // layout is kept as "profile.bad" when the next save replaces it; a
  // profile that cannot be read at all is never replaced in this run. Names
  // are cut to printable ASCII and the typed-name limit.
  void Load();
  // Writes the profile; a failed write leaves the previous file whole and is
  // reported once.
  void Save();
  // Absent or empty text gives "[Anonymous]".
  void SetName(const char* name);
  // Never empty: "[Anonymous]" until a name is set.
  const std::string& Name() const { return name_; }
  // One more enemy of the kind (0 pirate, 1 captain) sent overboard; the
  // counter stops at the largest 32-bit value.
  void CountKill(int32_t kind);

  int32_t kills[2] = {0, 0};  // 0: pirates, 1: captains, over all games
  bool askForName = false;    // no name could be read: ask as on a first start

 private:
  std::string name_ = kAnonymousName;
  DataFile file_{"profile"};
};
