#pragma once
// The score server's board of verified games (GET /api/v1/top), as the
// world's best page shows it: the best of the week and of all time.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Rows asked for a board.
constexpr int32_t kTopGamesShown = 10;

struct TopGame {
  std::string name;
  int32_t score = 0;
  std::string date;    // YYYY-MM-DD, empty when the server has none
  std::string replay;  // the replay's path on the server ("/api/v1/replays/17")
};

enum class TopPeriod { Week, AllTime };

std::string TopGamesUrl(std::string_view server, TopPeriod period);
// The absolute address of a row's replay on the server.
std::string TopReplayUrl(std::string_view server, const TopGame& game);

// Reads the board's JSON answer: at most kTopGamesShown rows, each with a
// name, a score, a date and a replay path on the same server. Anything else
// is refused whole, with the reason.
std::optional<std::vector<TopGame>> ParseTopGames(std::string_view json, std::string& problem);

struct TopBoards {
  std::vector<TopGame> week;
  std::vector<TopGame> allTime;
  std::string problem;  // empty when both boards arrived
  bool unreadable = false;  // an answer came but was no board
};

struct Download;

// Both boards from the server's answers for TopGamesUrl's two periods.
TopBoards ReadTopBoards(const Download& week, const Download& allTime);
