/*
 * Reads one replay file, reruns it through CheckReplay, and prints the reproduced score, checksum
 * and update count beside the recorded ones. It answers 2 when the file cannot be read, 1 when the
 * check fails and 0 otherwise.
 */
#include "app/verify_command.h"

#include <cinttypes>
#include <cstdio>
#include <string>

#include "replay/playback.h"
#include "persistence/replay_files.h"

int RunVerifyCommand(const char* path) {
  std::string problem;
  std::optional<Replay> replay = ReadReplayFile(path, problem);
  if (!replay) {
    std::fprintf(stderr, "brinebash: %s: %s\n", path, problem.c_str());
    return 2;
  }
  ReplayCheck check = CheckReplay(*replay);
  const ReplayHeader& h = replay->header;
  std::printf("score: %d reproduced, %d recorded\n", check.score, h.finalScore);
  std::printf("checksum: %016" PRIx64 " reproduced, %016" PRIx64 " recorded\n", check.checksum,
              h.finalChecksum);
  std::printf("updates: %" PRIu64 " replayed, %" PRIu64 " recorded\n", check.updatesRun,
              h.updateCount);
  // The three lines above are printed even on a mismatch. The verdict rests on check.matches
  // alone, not on the printed numbers.
  if (!check.matches) {
    std::printf("MISMATCH: %s\n", check.problem.c_str());
    return 1;
  }
  std::printf("verified\n");
  return 0;
}
