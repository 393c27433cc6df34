// Plays the regression games with the scripted player and writes their
// replays into the folder given. Run from the repository root (it loads Resource/).
// tools/rerecord-replays runs it; see there.

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/recorded_game.h"


int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  // The games play through the game screen, which keeps the player's files
  // and submits the score at every fall: a data folder of their own, and a
  // score server address where nothing listens.
  char sandbox[] = "/tmp/brinebash-record-XXXXXX";
  if (!mkdtemp(sandbox)) {
    std::perror("mkdtemp");
    return 2;
  }
  setenv("XDG_DATA_HOME", sandbox, 1);
  setenv("XDG_CONFIG_HOME", sandbox, 1);
  setenv("BRINEBASH_SCORE_SERVER", "http://127.0.0.1:9", 1);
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
      status = 2;
      break;
    }
    std::printf("%-14s score %3d  updates %6llu  %6zu bytes  captain %s  cannonball %s  paused %s\n",
                game.name, played.score, static_cast<unsigned long long>(played.updates),
                played.replay.size(), played.sawCaptain ? "yes" : "no",
                played.sawCannonball ? "yes" : "no", played.paused ? "yes" : "no");
  }
  std::error_code ignored;
  std::filesystem::remove_all(sandbox, ignored);
  return status;
}
