// A new player's first start of the real program: the name prompt, the title
// menu and its statistics page, a game lost by walking off the deck, the
// game-over screen with 0, back to the menu and Quit. Then the files and the
// score server tell what the run left behind.

#include <X11/keysym.h>

#include "playthrough/support/playthrough.h"

namespace {

using FirstStart = Playthrough;

TEST_F(FirstStart, NamePromptMenuStatsAGameOfNothingAndQuit) {
  const std::string name = "Ann & Bo #7";
  ScoreServerRun server(Out("server"));
  ASSERT_NE(server.Url(), "") << server.Problem();
  const std::string data = Out("data");
  ASSERT_TRUE(MakeFreshFolder(data));
  auto game = StartGame(data, server.Url(), "game");
  const GamePictures& p = *pictures;

  // The name prompt; the name appears as it is typed.
  ASSERT_TRUE(ExpectScreen("name-prompt", [&](const Image& s) { return NamePromptScreen(s, p, ""); }));
  x->Type(name);
  ASSERT_TRUE(ExpectScreen("name-typed", [&](const Image& s) { return NamePromptScreen(s, p, name); }));
  x->Tap(XK_Return);

  // The title menu; Stats shows the name typed, the best score 0 and no
  // kills, and the server's rank of 0 among no scores ("Top 100%").
  ASSERT_TRUE(ExpectScreen("title-menu", [&](const Image& s) { return TitleMenuScreen(s, p, 0); }));
  ASSERT_TRUE(SelectMenuItem(0, 2));
  x->Tap(XK_Return);
  ASSERT_TRUE(ExpectScreen("stats", [&](const Image& s) { return StatsScreen(s, p, 0, 0, 0, name, 100); }));
  x->Tap(XK_Escape);
  ASSERT_TRUE(ExpectScreen("menu-again", [&](const Image& s) { return TitleMenuScreen(s, p, 2); }));
  ASSERT_TRUE(SelectMenuItem(2, 0));

  // Play, and walk left until the figure goes over the side. The score 0 is
  // painted on the deck once the figure has walked off it.
  x->Tap(XK_Return);
  x->KeyDown(XK_a);
  EXPECT_TRUE(ExpectScreen("deck", [&](const Image& s) { return DeckScreen(s, p, 0); }));
  // The circle closes on the fall; then the game-over screen counts up 0.
  const bool over = ExpectScreen(
      "game-over", [&](const Image& s) { return GameOverScreen(s, p, 0, 0, false, 100); });
  x->KeyUp(XK_a);
  ASSERT_TRUE(over);

  // Escape to the menu, then Quit.
  x->Tap(XK_Escape);
  ASSERT_TRUE(ExpectScreen("menu-after-game", [&](const Image& s) { return TitleMenuScreen(s, p, 0); }));
  ASSERT_TRUE(SelectMenuItem(0, 3));
  x->Tap(XK_Return);
  ExpectCleanExit(*game, 30);

  // The profile holds the name byte for byte, and no kills.
  const auto profile = ReadFileBytes(ProfilePath(data));
  ASSERT_TRUE(profile.has_value()) << "no profile file";
  EXPECT_EQ(Printable(*profile), Printable(ProfileBytes(Profile{0, 0, name})));
  // A score of 0 is never recorded.
  EXPECT_FALSE(FileExists(BestScorePath(data)));

  // The server was asked for the rank of 0 (from the statistics page and the
  // game-over screen) and got no submission.
  const auto ranks = server.RankQueries();
  EXPECT_GE(ranks.size(), 2u);
  for (const std::string& r : ranks) EXPECT_EQ(r, "/projects/hscore_getrank.php?game=brinebash&score=0 200");
  EXPECT_TRUE(server.Submissions().empty()) << server.Submissions().front();
  const ExitStatus stopped = server.Stop();
  EXPECT_TRUE(stopped.exited && stopped.code == 0) << stopped.Describe();
  std::string problem;
  const auto stored = server.StoredScores(&problem);
  ASSERT_TRUE(stored.has_value()) << problem;
  EXPECT_TRUE(stored->empty());
}

}  // namespace
