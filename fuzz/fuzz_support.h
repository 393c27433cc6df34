#pragma once
// What the fuzz targets share: the fuzzer's bytes as text, a scratch folder
// of the process's own, and the replay check under a small budget.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "replay/replay_format.h"

inline std::string_view FuzzText(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// A fresh folder for this process (in /dev/shm when there is one), removed
// when the process exits normally.
const std::string& FuzzScratchFolder();

// Writes the bytes to the file, replacing it; aborts when it cannot, as the
// target would then test nothing.
void WriteFuzzFile(const std::string& path, std::string_view bytes);

// Replays the game as the score server and `--verify` do, but stops after a
// few thousand updates, so that one input never takes long.
void CheckReplayBriefly(const Replay& replay);
