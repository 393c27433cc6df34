#pragma once
// What the browser tests ask of the real score server and the desktop
// program besides the page: games put on the board, the board's entries,
// tickets issued in the past, and the desktop's --verify of a replay.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <utility>

class TempDir;

// The desktop program's --verify of a file: its exit status and what it said.
std::pair<int, std::string> VerifyNatively(const std::string& file);

// The board's games as /api/v1/top lists them (verified games only).
nlohmann::json BoardScores(int port);

// The board's entry for the name, waiting for the board to list it; null
// when it never does.
nlohmann::json WaitForBoardEntry(int port, const std::string& name);

// A ticket from a server sharing the key of the server serving from `dir`,
// whose clock runs `secondsAgo` behind: the time a game of that length needs
// since its ticket.
std::string TicketIssuedAgo(const TempDir& dir, int secondsAgo);

// A verified game on the board, as if played on a ticket issued
// `secondsAgo`: the player reads the tutorial's first page for `tutorialMs`
// (none when 0), stands for `standMs`, then walks over the side. Its id on
// the board, or -1.
int64_t PutGameOnBoard(const TempDir& dir, int port, const std::string& name, int secondsAgo,
                       uint32_t standMs, uint32_t tutorialMs = 0);
