// The replay file as the game, `brinebash --verify` and the score server
// read it: decoded under the reader's caps and, when it decodes, replayed.

#include <optional>
#include <string>

#include "fuzz/fuzz_support.h"
#include "replay/replay_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string problem;
  const std::optional<Replay> replay = DecodeReplay(FuzzText(data, size), problem);
  if (replay) CheckReplayBriefly(*replay);
  return 0;
}
