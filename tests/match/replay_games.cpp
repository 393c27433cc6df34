/*
 * Gathers the regression replays: every .bbr file under tests/replay/data in the source tree,
 * sorted by path so every run sees the same order, each decoded into a Replay.
 */
#include "match/replay_games.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

std::vector<Replay> RegressionReplayFiles() {
  const std::filesystem::path folder =
      std::filesystem::path(BRINEBASH_SOURCE_DIR) / "tests/replay/data";
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().extension() == ".bbr") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  std::vector<Replay> replays;
  for (const auto& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string problem;
    // A file that DecodeReplay rejects is skipped. Its problem text is dropped, so the list can be
    // shorter than the folder.
    if (std::optional<Replay> replay = DecodeReplay(bytes, problem)) replays.push_back(*replay);
  }
  return replays;
}
