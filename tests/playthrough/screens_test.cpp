// The screens the other play-throughs pass quickly, each checked against the
// placements of its pictures: the name prompt, the selection bar on every
// menu item, all seven tutorial pages, the score on the deck and the pause
// overlay, then back to the menu from the pause and out with Escape.

#include <X11/keysym.h>

#include "playthrough/support/playthrough.h"

namespace {

using Screens = Playthrough;

TEST_F(Screens, MenuTutorialDeckAndPauseSitWhereTheyBelong) {
  ScoreServerRun server(Out("server"));
  ASSERT_NE(server.Url(), "") << server.Problem();
  const std::string data = Out("data");
  ASSERT_TRUE(MakeFreshFolder(data));
  auto game = StartGame(data, server.Url(), "game");
  const GamePictures& p = *pictures;

  ASSERT_TRUE(ExpectScreen("name-prompt", [&](const Image& s) { return NamePromptScreen(s, p, ""); }));
  x->Type("Placer");
  ASSERT_TRUE(ExpectScreen("name-typed", [&](const Image& s) { return NamePromptScreen(s, p, "Placer"); }));
  x->Tap(XK_Return);

  // The bar moves down to each item and back up.
  ASSERT_TRUE(ExpectScreen("menu-0", [&](const Image& s) { return TitleMenuScreen(s, p, 0); }));
  ASSERT_TRUE(SelectMenuItem(0, 3));
  ASSERT_TRUE(SelectMenuItem(3, 1));

  // Tutorial: seven pages at (0, 165), turned with space, Return and clicks.
  x->Tap(XK_Return);
  x->MovePointer(512, 700);
  for (int page = 0; page < 7; ++page) {
    ASSERT_TRUE(ExpectScreen("tutorial-" + std::to_string(page + 1),
                             [&](const Image& s) { return TutorialScreen(s, p, page); }));
    if (page % 3 == 0) {
      x->Tap(XK_space);
    } else if (page % 3 == 1) {
      x->Tap(XK_Return);
    } else {
      x->Click(1);
    }
  }

  // The game runs: the score 0 on the deck once the figure has walked down
  // off it. S is held until it shows, however slowly the game runs.
  x->KeyDown(XK_s);
  const bool walkedOff = ExpectScreen("deck", [&](const Image& s) { return DeckScreen(s, p, 0); });
  x->KeyUp(XK_s);
  EXPECT_TRUE(walkedOff);

  // Pause, resume, pause again and leave for the menu.
  x->Tap(XK_Escape);
  EXPECT_TRUE(ExpectScreen("paused", [&](const Image& s) { return PauseScreen(s, p); }));
  x->Tap(XK_Escape);
  EXPECT_TRUE(ExpectScreen("resumed",
                           [&](const Image& s) {
                             ScreenReport deck = DeckScreen(s, p, 0);
                             Finding gone{"no pause picture", MatchResult{}, !PauseScreen(s, p).Ok()};
                             deck.findings.push_back(gone);
                             return deck;
                           }));
  x->Tap(XK_Escape);
  EXPECT_TRUE(ExpectScreen("paused-again", [&](const Image& s) { return PauseScreen(s, p); }));
  x->Tap(XK_Return);
  ASSERT_TRUE(ExpectScreen("menu-after-pause", [&](const Image& s) { return TitleMenuScreen(s, p, 0); }));
  x->Tap(XK_Escape);
  ExpectCleanExit(*game, 30);
}

}  // namespace
