// The second start of the real program on the data folder and the score
// database that the scoring play-through left: no name prompt, and the
// statistics page shows that run's best score with its rank, its lifetime
// counts and the name typed then.

#include <X11/keysym.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "playthrough/support/playthrough.h"

namespace {

using SecondStart = Playthrough;

TEST_F(SecondStart, NoNamePromptAndTheStatsOfTheFirstRun) {
  const std::string first = std::string(PLAYTHROUGH_OUT_DIR) + "/scoring-run";
  std::map<std::string, int> result;
  {
    std::ifstream in(first + "/result.txt");
    ASSERT_TRUE(in) << "no " << first << "/result.txt: the scoring play-through (Playthrough.Scoring) "
                    << "runs first and leaves it";
    for (std::string key; in >> key;) in >> result[key];
  }
  const int score = result["score"], pirates = result["pirates"], captains = result["captains"];
  ASSERT_GT(score, 0);
  const std::string name = "Kit & Kat=#1";

  // A copy of what the first run left, so that this run can be repeated.
  const std::string data = Out("data");
  std::error_code error;
  std::filesystem::copy(first + "/data", data, std::filesystem::copy_options::recursive, error);
  ASSERT_FALSE(error) << error.message();
  ASSERT_TRUE(MakeFolder(Out("server")));
  std::filesystem::copy_file(first + "/server/scores.db", Out("server/scores.db"), error);
  ASSERT_FALSE(error) << error.message();
  const auto profileBefore = ReadFileBytes(ProfilePath(data));
  const auto bestBefore = ReadFileBytes(BestScorePath(data));
  ASSERT_TRUE(profileBefore && bestBefore);
  ASSERT_EQ(Printable(*profileBefore), Printable(ProfileBytes(Profile{pirates, captains, name})));
  ASSERT_EQ(DecodeBestScore(*bestBefore), std::optional<int32_t>(score));

  ScoreServerRun server(Out("server"));
  ASSERT_NE(server.Url(), "") << server.Problem();
  auto game = StartGame(data, server.Url(), "game");
  const GamePictures& p = *pictures;

  // Straight to the title menu: the name prompt never shows.
  bool promptSeen = false;
  const bool menu = ExpectScreen("title-menu",
                                 [&](const Image& s) {
                                   if (NamePromptScreen(s, p, "").Ok()) promptSeen = true;
                                   return TitleMenuScreen(s, p, 0);
                                 });
  EXPECT_FALSE(promptSeen) << "the name prompt showed on the second start";
  ASSERT_TRUE(menu);

  // Stats: the best score of the first run and its rank among the server's
  // 201 scores (101 below it: "Top 50%"), the kills and the name.
  ASSERT_TRUE(SelectMenuItem(0, 2));
  x->Tap(XK_Return);
  EXPECT_TRUE(ExpectScreen(
      "stats", [&](const Image& s) { return StatsScreen(s, p, score, pirates, captains, name, 50); }));

  // Escape to the main page, Escape again quits.
  x->Tap(XK_Escape);
  ASSERT_TRUE(ExpectScreen("menu-again", [&](const Image& s) { return TitleMenuScreen(s, p, 2); }));
  x->Tap(XK_Escape);
  ExpectCleanExit(*game, 30);

  // Quitting saved the same profile; the best score is untouched; the server
  // was asked for the rank of the best score and got no submission.
  EXPECT_EQ(Printable(ReadFileBytes(ProfilePath(data)).value_or("")), Printable(*profileBefore));
  EXPECT_EQ(ReadFileBytes(BestScorePath(data)), bestBefore);
  const auto ranks = server.RankQueries();
  ASSERT_EQ(ranks.size(), 1u);
  EXPECT_EQ(ranks[0], "/projects/hscore_getrank.php?game=brinebash&score=" + std::to_string(score) + " 200");
  EXPECT_TRUE(server.Submissions().empty());
}

}  // namespace
