// The world's best page in the browser, against the real brinebash-scored
// that serves the page: B on the statistics page lists the server's
// verified games, Return downloads the chosen one and watches it, Escape
// goes back to the page and then to the statistics page, as on the desktop.
// Screenshots go to build/test/screenshots/web-best-*.png.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "playthrough/support/image.h"
#include "playthrough/support/screens.h"
#include "playthrough/support/world_best_screen.h"
#include "server/made_games.h"
#include "server/score_store.h"
#include "server/server_test_support.h"
#include "web/devtools_browser.h"
#include "web/page_screens.h"

namespace {

// Screenshots until the check passes or a minute is up; the last one is kept.
bool Expect(ServedPlayPage& served, const std::string& name,
            const std::function<ScreenReport(const Image&)>& check) {
  return served.Expect("web-best-" + name, check);
}

TEST(BrowserWorldBest, TheServingServersBoardsAreListedAndAChosenGameIsWatched) {
  const GamePictures p{BRINEBASH_SOURCE_DIR};
  ASSERT_TRUE(p.missing.empty());

  // Two verified games: the player's own on top, which opens on the
  // tutorial's first page and stays there long enough to be seen however
  // slowly the page goes.
  ServedPlayPage served;
  const MadeGame top = MakeGame(0x2468ace, 80000, 3000);
  {
    std::unique_ptr<ScoreStore> store = OpenScoreStore(served.dir.File("scores.db"));
    ASSERT_EQ(store->SubmitVerified("brinebash", VerifiedGame{"Ann", 300, "t1", top.replay}),
              VerifiedOutcome::Stored);
    ASSERT_EQ(store->SubmitVerified("brinebash", VerifiedGame{"Cid", 200, "t2", MakeGame(0x1357, 0, 3000).replay}),
              VerifiedOutcome::Stored);
    store->Close();
  }
  ASSERT_NO_FATAL_FAILURE(served.Serve());
  if (!served.OpenBrowser(1024, 768)) GTEST_SKIP() << "no headless chromium: " << served.browser->Problem();
  ASSERT_NO_FATAL_FAILURE(served.OpenPage());
  ASSERT_NO_FATAL_FAILURE(served.LiftCover());
  DevToolsBrowser& browser = *served.browser;

  // The player is Ann: the name typed, then the statistics page from the menu.
  ASSERT_TRUE(Expect(served, "name", [&](const Image& s) { return NamePromptScreen(s, p, ""); }));
  TypeLetters(browser, "Ann");
  browser.PressKey("Enter", "Enter", 13, "\r");
  ASSERT_TRUE(Expect(served, "menu", [&](const Image& s) { return TitleMenuScreen(s, p, 0); }));
  browser.PressKey("ArrowDown", "ArrowDown", 40);
  browser.PressKey("ArrowDown", "ArrowDown", 40);
  ASSERT_TRUE(Expect(served, "menu-stats", [&](const Image& s) { return TitleMenuScreen(s, p, 2); }));
  browser.PressKey("Enter", "Enter", 13, "\r");
  const auto stats = [&](const Image& s) { return StatsScreen(s, p, 0, 0, 0, "Ann", std::nullopt); };
  ASSERT_TRUE(Expect(served, "stats", stats));

  const std::vector<WorldBestRow> rows = {{"Ann", 300, true}, {"Cid", 200, false}};
  const auto page = [&](const Image& s) { return WorldBestScreen(s, p, rows, ""); };
  TypeLetters(browser, "b");
  ASSERT_TRUE(Expect(served, "page", page));
  browser.PressKey("Enter", "Enter", 13, "\r");
  ASSERT_TRUE(Expect(served, "watching", [&](const Image& s) { return TutorialScreen(s, p, 0); }));
  // Kept in the page's replay cache, below HOME as the other saves are.
  EXPECT_EQ(browser.Evaluate("FS.readdir('/home/web_user/.cache/brinebash/replays')"
                             ".filter(f => f[0] != '.').length"),
            1)
      << browser.ConsoleText();
  browser.PressKey("Escape", "Escape", 27);
  ASSERT_TRUE(Expect(served, "page-again", page));
  browser.PressKey("Escape", "Escape", 27);
  EXPECT_TRUE(Expect(served, "stats-again", stats));
  EXPECT_EQ(browser.Evaluate("document.getElementById('notice').textContent"), "");
}

}  // namespace
