// A scoring play-through: the real program's start-up and main loop in this
// process with real OpenGL on a private Xvfb, the real score server, a fixed
// seed and a clock of exactly 16 ms per loop iteration. A scripted player
// types its name at the first start, chooses Play, sends boarders overboard
// and then walks off the deck. The submission must reach the server with the
// exact name, the best-score file must hold the score, and the game-over
// screen must show the score, the new-best badge and the server's rank.
// The run's data folder and database stay in out/scoring-run for the
// second-start play-through.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "match/enemy.h"
#include "match/enemy_list.h"
#include "match/player.h"
#include "frontend/game_over.h"
#include "game/engine_screen.h"
#include "persistence/player_files.h"
#include "persistence/score_client.h"
#include "playthrough/in_process/in_process_game.h"
#include "playthrough/support/files.h"
#include "playthrough/support/game_run.h"
#include "playthrough/support/process.h"
#include "playthrough/support/score_server.h"
#include "playthrough/support/screens.h"
#include "support/scripted_player.h"
#include "match/cannons.h"

namespace {

constexpr uint32_t kSeed = 20240607;
constexpr int kLeaveAtScore = 2;
constexpr int kMostGames = 3;
const std::string kName = "Kit & Kat=#1";

std::string Folder() { return std::string(PLAYTHROUGH_OUT_DIR) + "/scoring-run"; }

void Keep(const std::string& name, const Image& frame) { SaveBmp(frame, Folder() + "/" + name + ".bmp"); }

// The game-over screen has counted up, recorded the score, asked for the rank
// and shows the answer.
bool CountedUpAndRanked(const EngineScreen& screen) {
  return screen.state == GameOver && !screen.gameOver.rankToAsk && !rankPending.load() && screen.gameOver.gameOverRankText != nullptr;
}

// From the fall to a game-over screen with its rank, in the same number of
// loop iterations however fast the server answers: the boarders and the
// cannons keep running behind the game-over screen and draw random numbers,
// so the next game must not depend on the answer's timing.
bool SettleGameOver(InProcessGame& game) {
  // The circle closes in about 1.5 s; the lines fade in and the count-up of
  // a small score ends within 2 s more.
  if (!game.Run(4.0)) return false;
  const double end = NowSeconds() + 30;
  while (rankPending.load() && NowSeconds() < end) SleepSeconds(0.01);
  return game.Iterate() && CountedUpAndRanked(game.Screen());
}

TEST(Scoring, BoardersSentOverboardThenAFallScoreSubmitAndRank) {
  ASSERT_TRUE(MakeFreshFolder(Folder()));
  const std::string data = Folder() + "/data";
  ASSERT_TRUE(MakeFolder(data));
  // Other players' scores: 101 of 1 and 99 of 1000. A best score from 2 to
  // 1000 has 101 of 200 scores below it before its own submission and 101 of
  // 201 after: "Top 50%" either way, whichever request the server answers first.
  std::vector<std::string> others;
  for (int i = 0; i < 101; ++i) others.push_back("1 low" + std::to_string(i));
  for (int i = 0; i < 99; ++i) others.push_back("1000 high" + std::to_string(i));
  ScoreServerRun server(Folder() + "/server", others);
  ASSERT_NE(server.Url(), "") << server.Problem();
  const GamePictures pictures(BRINEBASH_SOURCE_DIR);
  ASSERT_TRUE(pictures.missing.empty()) << pictures.missing.front();

  const char* seedText = std::getenv("BRINEBASH_SCORING_SEED");
  const uint32_t seed = seedText ? uint32_t(std::strtoul(seedText, nullptr, 10)) : kSeed;
  InProcessGame game(Folder() + "/xvfb.log", data, server.Url(), seed);
  ASSERT_TRUE(game.Started()) << game.Problem();

  // The first start asks for the name.
  ASSERT_TRUE(game.IterateUntil([&] { return game.Screen().state == NameEntry; }, 30));
  game.Run(0.2);
  {
    const ScreenReport prompt = NamePromptScreen(game.NextFrame(), pictures, "");
    EXPECT_TRUE(prompt.Ok()) << prompt.Describe();
  }
  game.Type(kName);
  game.Tap(SDLK_RETURN);
  ASSERT_EQ(game.Screen().state, TitleMenu);
  EXPECT_EQ(game.Screen().files.profile.Name(), kName);
  game.Run(1.2);  // the menu's fade-in
  {
    const Image& menu = game.NextFrame();
    const ScreenReport report = TitleMenuScreen(menu, pictures, 0);
    EXPECT_TRUE(report.Ok()) << report.Describe();
    if (!report.Ok()) Keep("menu", menu);
  }

  // Play: the menu fades out, the circle opens, the game runs. A game lost
  // before the second boarder went overboard is followed by another.
  game.Tap(SDLK_RETURN);
  ASSERT_TRUE(game.IterateUntil([&] { return game.Screen().state == Playing; }, 30));
  game.DrawEvery(4);  // during play; the frames checked are drawn anyway
  std::vector<int> scores;
  bool deckChecked = false;
  for (int round = 0; round < kMostGames; ++round) {
    int lastScore = 0;
    const double start = game.GameSeconds();
    while (!game.Screen().match.player.fallen && game.GameSeconds() - start < 300) {
      const StepInput m = ScriptedPlayerMove(game.Screen(), game.Screen().match.score >= kLeaveAtScore);
      game.HoldWasd(m.w, m.a, m.s, m.d);
      game.MovePointer(m.mouseX, m.mouseY);
      if (m.click) game.Click();
      // The painted score, checked on the frame after a kill while the
      // figure is away from the digits.
      const bool look = !deckChecked && game.Screen().match.score > 0 && game.Screen().match.score != lastScore &&
                        std::fabs(game.Screen().match.player.y - 150.0f) > 60.0f;
      ASSERT_TRUE(game.Iterate(look));
      if (look) {
        lastScore = game.Screen().match.score;
        deckChecked = DeckScreen(game.Frame(), pictures, game.Screen().match.score).Ok();
        if (deckChecked) Keep("deck", game.Frame());
      }
    }
    ASSERT_TRUE(game.Screen().match.player.fallen) << "no fall after 300 s of play";
    game.HoldWasd(false, false, false, false);
    scores.push_back(game.Screen().match.score);
    std::printf("game %d: score %d after %.1f s\n", round + 1, game.Screen().match.score, game.GameSeconds() - start);
    if (game.Screen().match.score >= kLeaveAtScore) break;
    // Lost early: the game-over screen counts up and asks for the rank; then
    // Return starts the next game.
    ASSERT_TRUE(SettleGameOver(game)) << "the game-over screen did not count up or got no rank";
    game.Tap(SDLK_RETURN);
    ASSERT_EQ(game.Screen().state, Playing);
  }
  const int score = scores.back();
  ASSERT_GE(score, kLeaveAtScore) << "the scripted player sent too few boarders overboard in "
                                  << kMostGames << " games";
  EXPECT_TRUE(deckChecked) << "the deck never showed the painted score";
  int total = 0;
  for (int s : scores) total += s;
  EXPECT_EQ(game.Screen().files.profile.kills[0] + game.Screen().files.profile.kills[1], total);

  // The circle closes, the score counts up, is recorded and submitted; the
  // rank of the new best score comes back from the server.
  ASSERT_TRUE(SettleGameOver(game)) << "the game-over screen did not count up or got no rank";
  const Image& over = game.NextFrame();
  Keep("game-over", over);
  // Earlier games, if any, scored below 2: this one is a new best.
  const ScreenReport report = GameOverScreen(over, pictures, score, score, true, 50);
  EXPECT_TRUE(report.Ok()) << report.Describe();

  // The best-score file holds the score.
  const auto best = ReadFileBytes(BestScorePath(data));
  ASSERT_TRUE(best.has_value()) << "no best-score file";
  EXPECT_EQ(DecodeBestScore(*best), std::optional<int32_t>(score));

  // Escape to the menu, Escape to quit; the profile is saved with the name
  // and the kills.
  game.Tap(SDLK_ESCAPE);
  ASSERT_EQ(game.Screen().state, TitleMenu);
  game.Run(0.1);
  game.Tap(SDLK_ESCAPE);
  EXPECT_FALSE(game.Iterate());
  const int pirates = game.Screen().files.profile.kills[0], captains = game.Screen().files.profile.kills[1];
  const auto profile = ReadFileBytes(ProfilePath(data));
  ASSERT_TRUE(profile.has_value()) << "no profile file";
  EXPECT_EQ(Printable(*profile), Printable(ProfileBytes(Profile{pirates, captains, kName})));

  // Every score above 0 reached the server with the exact name.
  std::vector<std::string> expected;
  for (int s : scores) {
    if (s > 0) {
      expected.push_back("/projects/hscore_submit.php?game=brinebash&n=Kit%20%26%20Kat%3D%231&s=" +
                         std::to_string(s) + " 200");
    }
  }
  ASSERT_TRUE(server.WaitForRequests("hscore_submit.php", expected.size(), 10))
      << "not every submission reached the server";
  EXPECT_EQ(server.Submissions(), expected);
  EXPECT_FALSE(server.RankQueries().empty());
  const ExitStatus stopped = server.Stop();
  EXPECT_TRUE(stopped.exited && stopped.code == 0) << stopped.Describe();
  std::string problem;
  const auto stored = server.StoredScores(&problem);
  ASSERT_TRUE(stored.has_value()) << problem;
  ASSERT_EQ(stored->size(), others.size() + expected.size());
  EXPECT_EQ(stored->back().name, kName);
  EXPECT_EQ(stored->back().score, score);

  // What the second start will find.
  std::ofstream result(Folder() + "/result.txt");
  result << "score " << score << "\npirates " << pirates << "\ncaptains " << captains << "\n";
}

}  // namespace
