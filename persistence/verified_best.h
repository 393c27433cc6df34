#pragma once
// The highest score the score server has verified by replaying its game,
// kept in a file of its own ("verified" in the data folder: 4 bytes, a
// little-endian signed integer), so that the best score's and the profile's
// files keep their layout. The best score counts as verified when it equals
// it.

#include <cstdint>
#include <string>

// Notes a verified score in the data folder, keeping the higher one. Only
// the score sender calls it, one upload at a time.
void NoteVerifiedScore(const std::string& dataFolder, int32_t score);
// The highest verified score noted in the data folder; -1 when none is.
int32_t VerifiedScore(const std::string& dataFolder);
