#pragma once
// The player's profile: name and lifetime counts of pirates and captains
// sent overboard, kept in the game's data folder.

#include <cstdint>

extern char* userName;         // never empty after LoadProfile
extern int32_t killCounts[2];  // 0: pirates, 1: captains, over all games
extern bool askForName;        // no name could be read: ask as on a first start

// Reads the profile. A missing file, or one whose name cannot be read, sets
// askForName and gives "[Anonymous]"; counters are taken only when they were
// all there, a negative one as 0. A damaged file or one of another layout is
// kept as "profile.bad" when the next save replaces it; a profile that
// cannot be read at all is never replaced in this run. Names are cut to
// printable ASCII and the typed-name limit.
void LoadProfile();
// Writes the profile; a failed write leaves the previous file whole and is
// reported once.
void SaveProfile();
// Absent or empty text gives "[Anonymous]".
void SetUserName(const char* name);
// userName, or "[Anonymous]" before any name was set.
const char* CurrentUserName();

// One more enemy of the kind (0 pirate, 1 captain) sent overboard; the
// counter stops at the largest 32-bit value.
void CountKill(int32_t kind);

// Back to the start values: no name, counters 0, askForName false.
void ResetProfile();
