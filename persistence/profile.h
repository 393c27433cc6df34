#pragma once
// The player's profile: name and lifetime counts of pirates and captains
// sent overboard, kept in the game's data folder.

#include <cstdint>

extern char* userName;         // never empty after LoadProfile
extern int32_t killCounts[2];  // 0: pirates, 1: captains, over all games
extern bool askForName;        // no profile could be read: a first start

void LoadProfile();
void SaveProfile();
// Absent or empty text gives "[Anonymous]".
void SetUserName(const char* name);
