// Replays for tools/bench-scored-attacks, made for tickets it holds: an
// honest game played from the ticket's generator start, or a heavy one that
// claims a long game and costs a verifier its whole CPU budget (updates of
// 1 s, each followed by 16,383 of 0 ms, within every cap of the reader).
//
// Reads one request a line on standard input and answers each on standard
// output with a line "BYTES GAME_MS" and then the replay's bytes:
//   honest STATE          a real game of about 6 s (STATE in hex)
//   heavy STATE SECONDS   a heavy game of SECONDS of game time

#include <cstdio>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

#include "server/made_games.h"

namespace {

void Answer(const std::string& replay, uint64_t gameMs) {
  std::printf("%zu %llu\n", replay.size(), static_cast<unsigned long long>(gameMs));
  std::fwrite(replay.data(), 1, replay.size(), stdout);
  std::fflush(stdout);
}

}  // namespace

int main() {
  std::map<int, HeavyGame> heavy;  // by seconds
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream words(line);
    std::string kind, stateText;
    words >> kind >> stateText;
    const uint64_t state = std::stoull(stateText, nullptr, 16);
    if (kind == "honest") {
      const MadeGame game = MakeGame(state, 0, 3000);
      Answer(game.replay, game.gameMs);
    } else if (kind == "heavy") {
      int seconds = 0;
      words >> seconds;
      auto found = heavy.find(seconds);
      if (found == heavy.end()) found = heavy.emplace(seconds, HeavyGame(seconds)).first;
      Answer(found->second.Replay(state), uint64_t(seconds) * 1000);
    } else {
      std::fprintf(stderr, "unknown request: %s\n", line.c_str());
      return 2;
    }
  }
  return 0;
}
