#pragma once
// Where replays live ($XDG_DATA_HOME/Brinebash/replays: "last" for the last
// game, "best" for the game that set the best score) and how a replay file
// is read: only a regular file, never more than a replay can hold.

#include <optional>
#include <string>

#include "replay/replay_format.h"

constexpr const char* kLastReplay = "last";
constexpr const char* kBestReplay = "best";

// The path of a replay in the data folder; empty when there is none.
std::string ReplayPath(const char* name);
// Writes atomically, making the folder first; false when it cannot.
bool WriteReplayFile(const char* name, const std::string& bytes);
void RemoveReplayFile(const char* name);

// Reads and decodes a file; on failure, nothing and the reason.
std::optional<Replay> ReadReplayFile(const std::string& path, std::string& problem);
