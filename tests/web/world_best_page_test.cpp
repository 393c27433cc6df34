// The world's best page in the browser, against the real brinebash-scored
// that serves the page: B on the statistics page lists the server's
// verified games, Return downloads the chosen one and watches it, Escape
// goes back to the page and then to the statistics page, as on the desktop.
// Screenshots go to build/test/screenshots/web-best-*.png.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "playthrough/support/image.h"
#include "playthrough/support/screens.h"
#include "playthrough/support/world_best_screen.h"
#include "server/made_games.h"
#include "server/score_store.h"
#include "server/scored_process.h"
#include "server/server_test_support.h"
#include "web/devtools_browser.h"
#include "web/page_screens.h"

namespace {

constexpr int kWaitMs = 60000;
const std::string kShots = BRINEBASH_SCREENSHOT_DIR;

// Screenshots until the check passes or a minute is up; the last one is kept.
bool Expect(DevToolsBrowser& browser, const std::string& name,
            const std::function<ScreenReport(const Image&)>& check) {
  return ExpectPageScreen(browser, kShots + "/web-best-" + name + ".png", check, 60);
}

TEST(BrowserWorldBest, TheServingServersBoardsAreListedAndAChosenGameIsWatched) {
  if (!std::filesystem::exists(std::string(BRINEBASH_WEB_ROOT) + "/brinebash.wasm"))
    GTEST_FAIL() << "no browser build in " << BRINEBASH_WEB_ROOT << " (tools/build-web)";
  std::filesystem::create_directories(kShots);
  const GamePictures p{BRINEBASH_SOURCE_DIR};
  ASSERT_TRUE(p.missing.empty());

  // Two verified games: the player's own on top, which opens on the
  // tutorial's first page and stays there long enough to be seen however
  // slowly the page goes.
  TempDir dir;
  const MadeGame top = MakeGame(0x2468ace, 80000, 3000);
  {
    std::unique_ptr<ScoreStore> store = OpenScoreStore(dir.File("scores.db"));
    ASSERT_EQ(store->SubmitVerified("brinebash", VerifiedGame{"Ann", 300, "t1", top.replay}),
              VerifiedOutcome::Stored);
    ASSERT_EQ(store->SubmitVerified("brinebash", VerifiedGame{"Cid", 200, "t2", MakeGame(0x1357, 0, 3000).replay}),
              VerifiedOutcome::Stored);
    store->Close();
  }
  const std::unique_ptr<ScoredProcess> server = ServePlayPage(dir.path);
  const int port = server->WaitUntilListening();
  ASSERT_NE(port, 0) << server->Text();

  DevToolsBrowser browser(1024, 768);
  if (!browser.Started()) GTEST_SKIP() << "no headless chromium: " << browser.Problem();
  ASSERT_TRUE(browser.Navigate("http://127.0.0.1:" + std::to_string(port) + "/play/")) << browser.Problem();
  ASSERT_TRUE(browser.WaitUntil("window.Module && Module.ctx", kWaitMs)) << browser.ConsoleText();
  browser.Click(512, 384);  // lifts the "Click to start" cover
  ASSERT_TRUE(browser.WaitUntil("document.getElementById('cover').hidden", 5000));

  // The player is Ann: the name typed, then the statistics page from the menu.
  ASSERT_TRUE(Expect(browser, "name", [&](const Image& s) { return NamePromptScreen(s, p, ""); }));
  TypeLetters(browser, "Ann");
  browser.PressKey("Enter", "Enter", 13, "\r");
  ASSERT_TRUE(Expect(browser, "menu", [&](const Image& s) { return TitleMenuScreen(s, p, 0); }));
  browser.PressKey("ArrowDown", "ArrowDown", 40);
  browser.PressKey("ArrowDown", "ArrowDown", 40);
  ASSERT_TRUE(Expect(browser, "menu-stats", [&](const Image& s) { return TitleMenuScreen(s, p, 2); }));
  browser.PressKey("Enter", "Enter", 13, "\r");
  const auto stats = [&](const Image& s) { return StatsScreen(s, p, 0, 0, 0, "Ann", std::nullopt); };
  ASSERT_TRUE(Expect(browser, "stats", stats));

  const std::vector<WorldBestRow> rows = {{"Ann", 300, true}, {"Cid", 200, false}};
  const auto page = [&](const Image& s) { return WorldBestScreen(s, p, rows, ""); };
  TypeLetters(browser, "b");
  ASSERT_TRUE(Expect(browser, "page", page));
  browser.PressKey("Enter", "Enter", 13, "\r");
  ASSERT_TRUE(Expect(browser, "watching", [&](const Image& s) { return TutorialScreen(s, p, 0); }));
  // Kept in the page's replay cache, below HOME as the other saves are.
  EXPECT_EQ(browser.Evaluate("FS.readdir('/home/web_user/.cache/brinebash/replays')"
                             ".filter(f => f[0] != '.').length"),
            1)
      << browser.ConsoleText();
  browser.PressKey("Escape", "Escape", 27);
  ASSERT_TRUE(Expect(browser, "page-again", page));
  browser.PressKey("Escape", "Escape", 27);
  EXPECT_TRUE(Expect(browser, "stats-again", stats));
  EXPECT_EQ(browser.Evaluate("document.getElementById('notice').textContent"), "");
}

}  // namespace
