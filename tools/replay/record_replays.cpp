// Plays the regression games with the scripted player and writes their
// replays into the folder given. Run from the repository root (it loads Resource/).
// tools/rerecord-replays runs it; see there.

#include <cstdio>
#include <fstream>
#include <string>

#include "support/recorded_game.h"


int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  int status = 0;
  for (const RegressionGame& game : RegressionGames()) {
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
