#include "web/board_games.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "server/made_games.h"
#include "server/scored_process.h"
#include "server/server_test_support.h"

// The desktop program's --verify of a file: its exit status and what it said.
std::pair<int, std::string> VerifyNatively(const std::string& file) {
  const std::string command = std::string("env -u DISPLAY ") + BRINEBASH_PROGRAM + " --verify '" + file + "' 2>&1";
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return {-1, "popen failed"};
  char buffer[256];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  const int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

// The board's games as /api/v1/top lists them (verified games only).
nlohmann::json BoardScores(int port) {
  const HttpAnswer board = HttpGet(port, "/api/v1/top");
  if (board.status != 200) return nlohmann::json::array();
  return nlohmann::json::parse(board.body, nullptr, false).value("scores", nlohmann::json::array());
}

// The board's entry for the name, waiting for the board to list it; null
// when it never does.
nlohmann::json WaitForBoardEntry(int port, const std::string& name) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  do {
    for (const nlohmann::json& entry : BoardScores(port))
      if (entry.value("name", "") == name) return entry;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  } while (std::chrono::steady_clock::now() < deadline);
  return nullptr;
}

// A ticket from a server sharing this one's key whose clock runs
// `secondsAgo` behind: the time a game of that length needs since its ticket.
std::string TicketIssuedAgo(const TempDir& dir, int secondsAgo) {
  ScoredProcess issuer({"--port", "0", "--db", dir.File("issuer.db"), "--rate-limit", "off",
                        "--key-file", dir.File("ticket.key")},
                       -1, 0, {"BRINEBASH_SCORED_CLOCK_OFFSET=-" + std::to_string(secondsAgo)});
  const int issuerPort = issuer.WaitUntilListening();
  EXPECT_GT(issuerPort, 0) << issuer.Text();
  const HttpAnswer answer = HttpPost(issuerPort, "/api/v1/tickets", "");
  EXPECT_EQ(answer.status, 200) << answer.body;
  return answer.body.substr(0, answer.body.find('\n'));
}

// A verified game on the board, as if played on a ticket issued
// `secondsAgo`: the player stands for `standMs`, then walks over the side.
int64_t PutGameOnBoard(const TempDir& dir, int port, const std::string& name, int secondsAgo,
                       uint32_t standMs, uint32_t tutorialMs) {
  const std::string ticket = TicketIssuedAgo(dir, secondsAgo);
  const MadeGame game = MakeGame(TicketState(ticket), tutorialMs, standMs);
  const HttpAnswer upload =
      HttpPost(port, "/api/v1/games?n=" + name + "&t=" + ticket, game.replay);
  EXPECT_EQ(upload.status, 200) << upload.body << "(a game of " << game.gameMs << " ms)";
  const nlohmann::json entry = WaitForBoardEntry(port, name);
  return entry.is_null() ? -1 : entry.value("id", int64_t(-1));
}
