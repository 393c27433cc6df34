// A proven score from start to end: the program's start-up and main loop in
// this process on the real clock, as a player's game runs, against the real
// score server with tickets. The game asks for a ticket as Play is chosen and
// starts from it; a scripted player sends a boarder overboard and walks off
// the deck; the replay goes up after the fall and the server replays it,
// ranks it and lists it on its board. The statistics page then says the best
// score was verified, and the replay the board links verifies again with
// brinebash-verify.
//
// Game and server run with their defaults, as a player who starts both
// meets them: no BRINEBASH_SCORE_SERVER, no server options. They meet on
// the default port in a network of the test's own, free whatever else runs
// here; where the system allows no such network, on a free port named to
// the game.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "game/engine_screen.h"
#include "persistence/player_files.h"
#include "persistence/score_client.h"
#include "persistence/score_server.h"
#include "persistence/url_download.h"
#include "playthrough/in_process/in_process_game.h"
#include "playthrough/support/files.h"
#include "playthrough/support/private_network.h"
#include "playthrough/support/process.h"
#include "playthrough/support/score_server.h"
#include "playthrough/support/screens.h"
#include "support/scripted_player.h"

namespace {

constexpr int kMostGames = 4;
constexpr double kPointlessSeconds = 75;
const std::string kName = "Proven Pat";

std::string Folder() { return std::string(PLAYTHROUGH_OUT_DIR) + "/verified-game"; }

// The server's answer to a GET, whole, or nothing.
std::optional<std::string> Fetch(const std::string& url) {
  urlsubmitCallback callback;
  const Download got = DownloadAnswer(url, callback);
  if (!got.completed || got.status != 200) return std::nullopt;
  return got.body;
}

TEST(VerifiedGame, PlayedOnTheRealClockThenUploadedVerifiedRankedAndListed) {
  ASSERT_TRUE(MakeFreshFolder(Folder()));
  const std::string data = Folder() + "/data";
  ASSERT_TRUE(MakeFolder(data));
  std::string noNetwork;
  const bool defaults = EnterPrivateNetwork(&noNetwork);
  if (!defaults) std::printf("no network of its own (%s): on a free port instead\n", noNetwork.c_str());
  ScoreServerRun server(Folder() + "/server", {},
                        defaults ? ScoreServerRun::Tickets::Defaults : ScoreServerRun::Tickets::Yes);
  ASSERT_NE(server.Url(), "") << server.Problem();
  if (defaults) {
    ASSERT_EQ(server.Url(), kDefaultScoreServer);
  }
  const GamePictures pictures(BRINEBASH_SOURCE_DIR);
  InProcessGame game(Folder() + "/xvfb.log", data, defaults ? "" : server.Url(), 1,
                     InProcessGame::Clock::Real);
  ASSERT_TRUE(game.Started()) << game.Problem();

  ASSERT_TRUE(game.IterateUntil([&] { return game.Screen().state == NameEntry; }, 60));
  game.Type(kName);
  game.Tap(SDLK_RETURN);
  ASSERT_EQ(game.Screen().state, TitleMenu);
  game.Run(1.2);  // the menu's fade-in

  // Play asks for a ticket, which arrives while the menu fades. A game lost
  // before a boarder went overboard scores 0, which is never sent: then
  // Return on the game-over screen starts another, on a ticket of its own.
  // A game that goes on without a point for kPointlessSeconds (the player
  // and a boarder circling each other, now and then on a loaded machine) is
  // ended the same way, by walking off.
  game.Tap(SDLK_RETURN);
  int score = 0;
  for (int round = 0; round < kMostGames && score == 0; ++round) {
    ASSERT_TRUE(game.IterateUntil([&] { return game.Screen().state == Playing; }, 30));
    const double started = game.GameSeconds();
    ASSERT_TRUE(game.IterateUntil([&] {
      const bool leave = game.Screen().match.score >= 1 || game.GameSeconds() - started > kPointlessSeconds;
      const StepInput m = ScriptedPlayerMove(game.Screen(), leave);
      game.HoldWasd(m.w, m.a, m.s, m.d);
      game.MovePointer(m.mouseX, m.mouseY);
      if (m.click) game.Click();
      return game.Screen().match.player.fallen;
    }, kPointlessSeconds + 60)) << "no fall after " << kPointlessSeconds + 60 << " s of play; score "
                                  << game.Screen().match.score << ", the figure at " << game.Screen().match.player.x
                                  << ", " << game.Screen().match.player.y;
    game.HoldWasd(false, false, false, false);
    score = game.Screen().match.score;
    std::printf("game %d: score %d\n", round + 1, score);
    if (score > 0) break;
    // The circle closes and the count-up of 0 ends within a few seconds.
    ASSERT_TRUE(game.IterateUntil([&] { return game.Screen().state == GameOver; }, 30));
    game.Run(4.0);
    game.Tap(SDLK_RETURN);
  }
  ASSERT_GT(score, 0) << "the scripted player sent no boarder overboard in " << kMostGames << " games";
  EXPECT_TRUE(server.WaitForRequests("/api/v1/tickets 200", 1, 0)) << "no ticket was asked for";

  // The count-up ends, the score is recorded and its replay goes up with the
  // ticket; the server's "verified" is noted in the data folder.
  ASSERT_TRUE(game.IterateUntil([&] { return game.Screen().files.best.Verified(); }, 90))
      << "the upload was not verified; the server answered:\n"
      << ReadFileBytes(server.LogPath()).value_or("") << "the game said:\n"
      << ReadFileBytes(Folder() + "/server/server.err").value_or("");
  for (const std::string& r : server.Requests()) {
    EXPECT_EQ(r.find("/projects/hscore_submit.php"), std::string::npos) << "sent the old way: " << r;
  }

  // The statistics page says so under the best score and its rank: the only
  // verified game ranks "Top 100%". The upload goes at the fall, so the
  // answer may come before the game-over page: its count-up ends first.
  ASSERT_TRUE(game.IterateUntil([&] { return game.Screen().state == GameOver; }, 30));
  game.Run(4.0);
  game.Tap(SDLK_ESCAPE);
  ASSERT_EQ(game.Screen().state, TitleMenu);
  game.Run(1.2);
  game.Tap(SDLK_DOWN);
  game.Tap(SDLK_DOWN);
  game.Tap(SDLK_RETURN);
  ASSERT_TRUE(game.IterateUntil([] { return RankAnswerReady(); }, 30));
  game.Run(0.5);
  const Image& stats = game.NextFrame();
  const ScreenReport page =
      StatsScreen(stats, pictures, score, game.Screen().files.profile.kills[0], game.Screen().files.profile.kills[1],
                  kName, 100);
  EXPECT_TRUE(page.Ok()) << page.Describe();
  const ScreenReport label = VerifiedBestScreen(stats, pictures);
  EXPECT_TRUE(label.Ok()) << label.Describe();
  if (!page.Ok() || !label.Ok()) SaveBmp(stats, Folder() + "/stats.bmp");
  game.Tap(SDLK_ESCAPE);
  game.Run(0.1);
  game.Tap(SDLK_ESCAPE);
  EXPECT_FALSE(game.Iterate());

  // The board lists the game with its replay; the page links it too.
  const std::optional<std::string> top = Fetch(server.Url() + "/api/v1/top");
  ASSERT_TRUE(top.has_value());
  const nlohmann::json board = nlohmann::json::parse(*top);
  ASSERT_EQ(board["scores"].size(), 1u) << *top;
  const nlohmann::json& entry = board["scores"][0];
  EXPECT_EQ(entry["name"], kName);
  EXPECT_EQ(entry["score"], score);
  const std::string id = std::to_string(entry["id"].get<int64_t>());
  ASSERT_EQ(entry["replay"], "/api/v1/replays/" + id);
  const std::optional<std::string> html = Fetch(server.Url() + "/");
  ASSERT_TRUE(html.has_value());
  EXPECT_NE(html->find("href=\"/api/v1/replays/" + id + "\""), std::string::npos) << *html;

  // The replay downloaded from the board verifies on its own.
  const std::optional<std::string> replay = Fetch(server.Url() + "/api/v1/replays/" + id);
  ASSERT_TRUE(replay.has_value());
  const std::string file = Folder() + "/board-replay";
  ASSERT_TRUE(WriteFileBytes(file, *replay));
  SpawnOptions verify;
  verify.argv = {BRINEBASH_VERIFY_EXE, file};
  verify.stdoutPath = Folder() + "/verify.out";
  verify.stderrPath = Folder() + "/verify.out";
  ChildProcess verifier(verify);
  const std::optional<ExitStatus> verified = verifier.WaitFor(60);
  ASSERT_TRUE(verified.has_value());
  EXPECT_TRUE(verified->exited && verified->code == 0)
      << verified->Describe() << ": " << ReadFileBytes(verify.stdoutPath).value_or("");

  const ExitStatus stopped = server.Stop();
  EXPECT_TRUE(stopped.exited && stopped.code == 0) << stopped.Describe();
}

}  // namespace
