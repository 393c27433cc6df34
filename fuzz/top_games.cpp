// The world's best board as the game reads the server's JSON answer.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_support.h"
#include "persistence/top_games.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string problem;
  const auto board = ParseTopGames(FuzzText(data, size), problem);
  if (!board) return 0;
  if (board->size() > size_t(kTopGamesShown)) {
    std::fprintf(stderr, "top games: %zu rows taken\n", board->size());
    std::abort();
  }
  for (const TopGame& game : *board) TopReplayUrl("http://127.0.0.1:8765", game);
  return 0;
}
