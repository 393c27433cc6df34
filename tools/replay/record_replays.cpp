// Plays the regression games with the scripted player and writes their
// replays into the folder given: short and long games, at 60 and at 12 steps
// a second, with pauses. Run from the repository root (it loads Resource/).
// tools/rerecord-replays runs it; see there.

#include <cstdio>
#include <fstream>
#include <string>

#include "support/recorded_game.h"

namespace {
struct RegressionGame {
  const char* name;
  RecordedGameOptions options;
};

const RegressionGame kGames[] = {
    {"short-60fps", {3, {17, 17, 16}, 2, {}, 200000}},
    {"short-12fps", {4, {83, 83, 84}, 3, {}, 40000}},
    {"paused-60fps", {6, {17, 17, 16}, 4, {300, 420, 1500, 1501, 2400, 2460}, 200000}},
    {"long-60fps", {11, {17, 17, 16}, 14, {}, 200000}},
};
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  int status = 0;
  for (const RegressionGame& game : kGames) {
    RecordedGame played = PlayRecordedGame(game.options);
    std::string path = std::string(argv[1]) + "/" + game.name + ".bbr";
    if (played.replay.empty()) {
      std::fprintf(stderr, "%s: the game did not end with a fall\n", game.name);
      status = 1;
      continue;
    }
    std::ofstream file(path, std::ios::binary);
    file << played.replay;
    if (!file.flush()) {
      std::fprintf(stderr, "%s: cannot write %s\n", game.name, path.c_str());
      return 2;
    }
    std::printf("%-14s score %3d  updates %6llu  %6zu bytes  captain %s  cannonball %s  paused %s\n",
                game.name, played.score, static_cast<unsigned long long>(played.updates),
                played.replay.size(), played.sawCaptain ? "yes" : "no",
                played.sawCannonball ? "yes" : "no", played.paused ? "yes" : "no");
  }
  return status;
}
