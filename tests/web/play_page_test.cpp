// The game in the browser, played as a person would: the real
// brinebash-scored serves the browser build at /play/, headless Chromium
// opens it, lifts the "Click to start" cover, types a name, plays, pauses,
// loses, and finds its profile again after a reload. Each screen is checked
// against the game's own pictures; screenshots go to build/test/screenshots/.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "persistence/rank_answer.h"
#include "persistence/upload_queue.h"
#include "playthrough/support/image.h"
#include "playthrough/support/screens.h"
#include "server/made_games.h"
#include "server/scored_process.h"
#include "server/server_test_support.h"
#include "web/board_games.h"
#include "web/deck_figures.h"
#include "web/devtools_browser.h"
#include "web/page_screens.h"

namespace {

constexpr double kScreenSeconds = 60.0;
constexpr int kWaitMs = 60000;

// The last game's replay as the page stores it below HOME.
constexpr const char* kLastReplayInPage = "/home/web_user/.local/share/Brinebash/replays/last";

class PlayPage : public ::testing::Test, protected ServedPlayPage {
 protected:
  void SetUp() override {
    Serve();
    ASSERT_TRUE(pictures.missing.empty());
  }

  void Type(const std::string& text) { TypeLetters(*browser, text); }

  // Screenshots until the check passes or the time is up; the last one is
  // kept as web-`name`.png.
  bool Expect(const std::string& name, const std::function<ScreenReport(const Image&)>& check,
              double seconds = kScreenSeconds, bool mayFail = false) {
    return ServedPlayPage::Expect("web-" + name, check, seconds, mayFail);
  }

  GamePictures pictures{BRINEBASH_SOURCE_DIR};
};

TEST_F(PlayPage, AFirstVisitPlaysAGameAndAReloadKeepsTheProfile) {
  if (!OpenBrowser(1024, 768)) GTEST_SKIP() << "no headless chromium: " << browser->Problem();
  const GamePictures& p = pictures;
  OpenPage();
  if (browser->WaitUntil("document.documentElement.dataset.firstFrameMs", 10000))
    std::printf("cold load to the first frame: %s ms\n",
                browser->Evaluate("document.documentElement.dataset.firstFrameMs").get<std::string>().c_str());
  LiftCover(512, 384);
  // The sounds and the music are decoded by Web Audio as the game loads them.
  EXPECT_TRUE(browser->WaitUntil(
      "SDL.audios.filter(a => a && a.webAudio && a.webAudio.decodedBuffer).length >= 4 && "
      "SDL.audios.every(a => !a || (a.webAudio && a.webAudio.decodedBuffer))",
      kWaitMs))
      << browser->Evaluate("JSON.stringify(SDL.audios.map(a => a && a.source))") << "\nconsole:\n"
      << browser->ConsoleText();

  // A first visit asks for a name, drawn as it is typed in the game's font
  // exactly as on the desktop; Enter takes it to the title menu, whose
  // selection the arrows move.
  ASSERT_TRUE(Expect("name-prompt", [&](const Image& s) { return NamePromptScreen(s, p, ""); }));
  Type("Web");
  ASSERT_TRUE(Expect("name-typed", [&](const Image& s) { return NamePromptScreen(s, p, "Web"); }));
  browser->PressKey("Enter", "Enter", 13, "\r");
  ASSERT_TRUE(Expect("title-menu", [&](const Image& s) { return TitleMenuScreen(s, p, 0); }));
  browser->PressKey("ArrowDown", "ArrowDown", 40);
  ASSERT_TRUE(Expect("title-menu-second-item", [&](const Image& s) { return TitleMenuScreen(s, p, 1); }));
  browser->PressKey("ArrowUp", "ArrowUp", 38);
  ASSERT_TRUE(Expect("title-menu-back", [&](const Image& s) { return TitleMenuScreen(s, p, 0); }));
  // The profile with the new name reached IndexedDB.
  ASSERT_TRUE(browser->WaitUntil("document.documentElement.dataset.saved > 0", kWaitMs))
      << browser->ConsoleText();

  // Play. Escape pauses only once the opening circle is at rest, and a
  // second press resumes, so it is pressed once, when the game is sure to
  // take it: the score 0 is painted under the figure's start and shows only
  // once the figure has walked off, which it may do only at rest. S walks it
  // down (the lower wall stops it) until then. Escape again resumes; a few
  // shoves with the mouse, and a walk left over the side. The game-over
  // screen counts up 0.
  browser->PressKey("Enter", "Enter", 13, "\r");
  browser->KeyDown("s", "KeyS", 'S', "s");
  const bool atRest = Expect("deck-at-rest", [&](const Image& s) { return DeckScreen(s, p, 0); });
  browser->KeyUp("s", "KeyS", 'S');
  ASSERT_TRUE(atRest) << "the figure never walked off its start";
  browser->PressKey("Escape", "Escape", 27);
  ASSERT_TRUE(Expect("paused", [&](const Image& s) { return PauseScreen(s, p); })) << "the game never paused";
  browser->PressKey("Escape", "Escape", 27);
  for (int i = 0; i < 3; ++i) browser->Click(700, 300 + 60 * i);
  browser->KeyDown("a", "KeyA", 'A', "a");
  const bool walkedOff = Expect("deck", [&](const Image& s) { return DeckScreen(s, p, 0); });
  const bool over = walkedOff && Expect("game-over", [&](const Image& s) {
    return GameOverScreen(s, p, 0, 0, false, std::nullopt);
  });
  browser->KeyUp("a", "KeyA", 'A');
  ASSERT_TRUE(over);
  browser->PressKey("Escape", "Escape", 27);
  ASSERT_TRUE(Expect("menu-after-game", [&](const Image& s) { return TitleMenuScreen(s, p, 0); }));

  // A reload goes straight to the title menu: the name was kept.
  OpenPage();
  LiftCover(512, 384);
  ASSERT_TRUE(Expect("menu-after-reload", [&](const Image& s) { return TitleMenuScreen(s, p, 0); }));
  EXPECT_EQ(browser->Evaluate("document.getElementById('notice').textContent"), "");

  // The game's replay came back from IndexedDB with the reload, and the
  // desktop program verifies it: the browser plays by the same rules.
  const nlohmann::json replay = browser->Evaluate(
      std::string("(() => { let text = ''; for (const byte of FS.readFile('") + kLastReplayInPage +
      "')) text += String.fromCharCode(byte); return btoa(text); })()");
  ASSERT_TRUE(replay.is_string()) << "no replay at " << kLastReplayInPage;
  const std::string file = dir.File("browser.bbr");
  std::ofstream(file, std::ios::binary) << DecodeBase64(replay.get<std::string>());
  const auto [status, said] = VerifyNatively(file);
  EXPECT_EQ(status, 0) << said;
  EXPECT_NE(said.find("score: 0 reproduced, 0 recorded"), std::string::npos) << said;
}

TEST_F(PlayPage, RefusedStorageIsSaidAndTheGamePlaysOn) {
  if (!OpenBrowser(1024, 768)) GTEST_SKIP() << "no headless chromium: " << browser->Problem();
  // The browser refuses IndexedDB, as some do in private windows.
  ASSERT_FALSE(browser->Page("Page.addScriptToEvaluateOnNewDocument",
                             {{"source",
                               "Object.defineProperty(window, 'indexedDB', {get() { return {open() {"
                               " throw new DOMException('refused', 'SecurityError'); }}; }});"}})
                   .is_null())
      << browser->Problem();
  OpenPage();
  // The notice comes once the page has tried the storage, after it opened.
  EXPECT_TRUE(browser->WaitUntil("document.getElementById('notice').textContent === "
                                 "'This browser will not keep your games: nothing is saved after this visit.'",
                                 kWaitMs))
      << browser->Evaluate("document.getElementById('notice').textContent");
  LiftCover(512, 384);
  Type("Ann");
  browser->PressKey("Enter", "Enter", 13, "\r");
  EXPECT_TRUE(Expect("title-menu-storage-refused", [&](const Image& s) {
    return TitleMenuScreen(s, pictures, 0);
  }));
}

// In a wide window the 4:3 picture is scaled to the window's height and
// centred; a point of the window must reach the game as the point of the
// 1024 x 768 picture under it.
TEST_F(PlayPage, TheMouseAimsExactlyOnAScaledCanvas) {
  if (!OpenBrowser(1280, 720)) GTEST_SKIP() << "no headless chromium: " << browser->Problem();
  OpenPage();
  const double scale = 720.0 / 768.0, left = (1280 - 1024 * scale) / 2;
  LiftCover(left + 512 * scale, 384 * scale);
  struct Case {
    int x, y;
  };
  for (const Case c : {Case{0, 0}, Case{1023, 767}, Case{512, 384}, Case{100, 700}, Case{900, 37}}) {
    browser->MoveMouse(left + (c.x + 0.5) * scale, (c.y + 0.5) * scale);
    const nlohmann::json seen = browser->Evaluate("[Browser.mouseX, Browser.mouseY]");
    ASSERT_TRUE(seen.is_array()) << browser->Problem();
    EXPECT_NEAR(seen[0].get<double>(), c.x, 1.0) << c.x << "," << c.y;
    EXPECT_NEAR(seen[1].get<double>(), c.y, 1.0) << c.x << "," << c.y;
  }
}

// The walking keys are found by their place on the keyboard, and the
// browser names places otherwise than X11 does. S must walk the figure down
// from its start at y 150 and W back up; walls and a post stand across that
// way, so no wait, however long, walks it into the sea. S is held as a
// browser holds a key, repeating its key-down, and must let go all the same
// (a held S would cancel W). Boarders may shove the figure off while a
// loaded machine takes its screenshots: then a new game, at most three.
TEST_F(PlayPage, TheLetterKeysWalkTheFigure) {
  if (!OpenBrowser(1024, 768)) GTEST_SKIP() << "no headless chromium: " << browser->Problem();
  const GamePictures& p = pictures;
  OpenPage();
  LiftCover(512, 384);
  Type("Wal");
  browser->PressKey("Enter", "Enter", 13, "\r");
  // Whether the player's figure stands below (or above) `y` on the deck.
  std::optional<double> seenY;
  auto playerPast = [&](double y, bool down) {
    return [&seenY, y, down](const Image& shot) {
      bool past = false;
      seenY.reset();
      for (const DeckFigure& f : FindDeckFigures(shot))
        if (f.kind == DeckFigure::kPlayer && f.x > 150 && f.x < 873) {
          seenY = f.y;
          past = down ? f.y > y : f.y < y;
        }
      return ScreenReport{"the player walking", {Finding{"the player past y " + std::to_string(int(y)), {}, past}}};
    };
  };
  auto said = [&] { return seenY ? "the figure stood at y " + std::to_string(*seenY) : std::string("no figure seen"); };
  std::string games;
  bool walked = false;
  for (int game = 1; game <= 3 && !walked; ++game) {
    ASSERT_TRUE(Expect("walk-menu", [&](const Image& s) { return TitleMenuScreen(s, p, 0); }));
    browser->PressKey("Enter", "Enter", 13, "\r");
    // The figure walks only once the opening circle is at rest; the key is
    // held from before that.
    browser->KeyDown("s", "KeyS", 'S', "s");
    for (int i = 0; i < 3; ++i) browser->KeyDown("s", "KeyS", 'S', "s", true);
    const bool down = Expect("walk-down", playerPast(230, true), 20, true);
    browser->KeyUp("s", "KeyS", 'S');
    games += "game " + std::to_string(game) + ": ";
    if (down) {
      const double downY = *seenY;
      browser->KeyDown("w", "KeyW", 'W', "w");
      walked = Expect("walk-up", playerPast(downY - 60, false), 20, true);
      browser->KeyUp("w", "KeyW", 'W');
      games += "down to y " + std::to_string(downY) + ", then ";
    }
    games += said() + "\n";
    if (walked) break;
    // Back to the title menu, one key for each screen seen and none on a
    // timer: Escape pauses only at rest and a second press resumes. Escape
    // leaves the game-over screen; on the deck with its score showing (the
    // figure has walked off its start, so the game is at rest) Escape
    // pauses, and Enter returns from the pause. The first screen that
    // matches counts (the deck's check also passes on the game-over
    // screen); a screen none knows (a score other than 0) gets an Escape.
    using Check = std::function<ScreenReport(const Image&)>;
    const Check menu = [&](const Image& s) { return TitleMenuScreen(s, p, 0); };
    const Check paused = [&](const Image& s) { return PauseScreen(s, p); };
    const Check over = [&](const Image& s) { return GameOverScreen(s, p, 0, 0, false, std::nullopt); };
    const Check deck = [&](const Image& s) { return DeckScreen(s, p, 0); };
    const Check* seen = nullptr;
    auto oneOf = [&](std::vector<const Check*> checks) {
      return [&seen, checks](const Image& s) {
        seen = nullptr;
        for (const Check* c : checks)
          if (!seen && (*c)(s).Ok()) seen = c;
        return ScreenReport{"leaving the game", {Finding{"a screen to act on", {}, seen != nullptr}}};
      };
    };
    for (int step = 0; step < 6 && seen != &menu; ++step) {
      if (!Expect("walk-leave", oneOf({&menu, &paused, &over, &deck}), 30, true)) {
        browser->PressKey("Escape", "Escape", 27);
        continue;
      }
      if (seen == &menu) break;
      if (seen == &paused) {
        browser->PressKey("Enter", "Enter", 13, "\r");
      } else {
        browser->PressKey("Escape", "Escape", 27);
        // From the deck: paused, or over when the figure fell meanwhile.
        if (seen == &deck) Expect("walk-leave", oneOf({&menu, &paused, &over}), 30, true);
      }
    }
    ASSERT_EQ(seen, &menu) << games << "the title menu never came back";
  }
  EXPECT_TRUE(walked) << games;
}

// A pad in the browser's standard layout, scripted before the page loads:
// its d-pad moves through the title menu, its lower face button starts a
// game and Start pauses it, as a Linux pad does on the desktop.
TEST_F(PlayPage, AGamepadMovesThroughTheMenuStartsAGameAndPauses) {
  if (!OpenBrowser(1024, 768)) GTEST_SKIP() << "no headless chromium: " << browser->Problem();
  const GamePictures& p = pictures;
  ASSERT_FALSE(browser->Page("Page.addScriptToEvaluateOnNewDocument",
                             {{"source", R"((() => {
    const pad = {id: 'Test pad', index: 0, connected: true, mapping: 'standard', timestamp: 1,
                 axes: [0, 0, 0, 0], buttons: []};
    for (let i = 0; i < 17; ++i) pad.buttons.push({pressed: false, touched: false, value: 0});
    window.testPad = (button, down) => {
      pad.buttons[button] = {pressed: down, touched: down, value: down ? 1 : 0};
      ++pad.timestamp;
    };
    window.testStick = (axis, value) => {
      pad.axes[axis] = value;
      ++pad.timestamp;
    };
    Object.defineProperty(navigator, 'getGamepads', {value: () => [pad, null, null, null]});
  })())"}})
                   .is_null())
      << browser->Problem();
  OpenPage();
  LiftCover(512, 384);
  Type("Pad");
  browser->PressKey("Enter", "Enter", 13, "\r");
  ASSERT_TRUE(Expect("pad-title-menu", [&](const Image& s) { return TitleMenuScreen(s, p, 0); }));

  // Each button is held until the screen shows what it did, then let go.
  struct Step {
    int button;
    const char* shot;
    std::function<ScreenReport(const Image&)> check;
  };
  const Step steps[] = {
      {13, "pad-menu-down", [&](const Image& s) { return TitleMenuScreen(s, p, 1); }},
      {12, "pad-menu-up", [&](const Image& s) { return TitleMenuScreen(s, p, 0); }},
      {0, "pad-menu-left", [&](const Image& s) {
         return ScreenReport{"the title menu left", {Finding{"no title menu", {}, !TitleMenuScreen(s, p, 0).Ok()}}};
       }},
  };
  for (const Step& step : steps) {
    browser->Evaluate("testPad(" + std::to_string(step.button) + ", true)");
    ASSERT_TRUE(Expect(step.shot, step.check)) << "button " << step.button;
    browser->Evaluate("testPad(" + std::to_string(step.button) + ", false)");
  }
  // The score 0 is painted on the deck just above the figure's start, under
  // the figure itself, so the deck shows it only once the figure has walked
  // off, which it may do only when the opening circle is at rest; from then
  // on Start pauses. A figure left standing there is shoved off by the
  // boarders within seconds. So the left stick walks it down (the deck's
  // lower wall stops it) until the score shows, and only then is Start
  // pressed, once.
  browser->Evaluate("testStick(1, 1)");
  const bool walked = Expect("pad-deck", [&](const Image& s) { return DeckScreen(s, p, 0); });
  browser->Evaluate("testStick(1, 0)");
  ASSERT_TRUE(walked);
  browser->Evaluate("testPad(9, true)");
  EXPECT_TRUE(Expect("pad-paused", [&](const Image& s) { return PauseScreen(s, p); }));
  browser->Evaluate("testPad(9, false)");
}

// A game played in the page asks the server for its rank (as the score of
// 0 it makes is not submitted, the old scores on the server rank it).
TEST_F(PlayPage, AGameOverShowsTheRankTheServerGives) {
  if (!OpenBrowser(1024, 768)) GTEST_SKIP() << "no headless chromium: " << browser->Problem();
  const GamePictures& p = pictures;
  for (const char* score : {"5", "10", "20"})
    ASSERT_EQ(HttpGet(port, std::string("/projects/hscore_submit.php?game=brinebash&n=Old&s=") + score).status,
              200);
  const HttpAnswer rank = HttpGet(port, "/projects/hscore_getrank.php?game=brinebash&score=0");
  ASSERT_EQ(rank.status, 200);
  const std::optional<int32_t> percent = RankPercentFromAnswer(rank.body);
  ASSERT_TRUE(percent.has_value()) << rank.body;

  OpenPage();
  LiftCover(512, 384);
  ASSERT_TRUE(Expect("ranked-name-prompt", [&](const Image& s) { return NamePromptScreen(s, p, ""); }));
  Type("Wes");
  browser->PressKey("Enter", "Enter", 13, "\r");
  ASSERT_TRUE(Expect("ranked-menu", [&](const Image& s) { return TitleMenuScreen(s, p, 0); }));
  browser->PressKey("Enter", "Enter", 13, "\r");
  browser->KeyDown("a", "KeyA", 'A', "a");
  const bool walkedOff = Expect("ranked-deck", [&](const Image& s) { return DeckScreen(s, p, 0); });
  const bool over = walkedOff && Expect("ranked-game-over", [&](const Image& s) {
    return GameOverScreen(s, p, 0, 0, false, *percent);
  });
  browser->KeyUp("a", "KeyA", 'A');
  EXPECT_TRUE(over);
  EXPECT_EQ(browser->Evaluate("document.getElementById('notice').textContent"), "");
}

// The page's data folder, where uploads the server could not take wait.
constexpr const char* kUploadsInPage = "/home/web_user/.local/share/Brinebash/uploads";

// A script that writes the files of the queue folder `hostQueue` into the
// page's queue in one go, so that one save to IndexedDB holds them all.
std::string QueueInPageScript(const std::string& hostQueue) {
  std::string write = std::string("FS.mkdirTree('") + kUploadsInPage + "');";
  for (const std::string& file : QueuedUploadFiles(hostQueue)) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string list;
    for (unsigned char c : bytes) list += std::to_string(int(c)) + ",";
    const std::string name = std::filesystem::path(file).filename().string();
    write += std::string("FS.writeFile('") + kUploadsInPage + "/" + name + "', new Uint8Array([" + list + "]));";
  }
  return "(() => {" + write + " return true; })()";
}

// Games with tickets that the server did not take for now wait in the
// page's IndexedDB and go up at the next visit. The server's answers are
// taken: a verified game is ranked on the board and leaves the queue; a
// refused one (another game on the same ticket) leaves it too, its refusal said on the
// page. The games are made here, on tickets issued their game time ago, as
// the browser's real clock would have them.
TEST_F(PlayPage, QueuedUploadsGoUpAtTheNextVisitAndTheirAnswersAreTaken) {
  if (!OpenBrowser(1024, 768)) GTEST_SKIP() << "no headless chromium: " << browser->Problem();
  // The first visit cannot reach the server (it offers its queue every few
  // seconds), so the games wait for the next.
  ASSERT_FALSE(browser->Page("Network.enable").is_null()) << browser->Problem();
  ASSERT_FALSE(browser->Page("Network.setBlockedURLs", {{"urls", {"*/api/*", "*/projects/*"}}}).is_null());
  OpenPage();
  const std::string ticket = TicketIssuedAgo(dir, 10);
  const std::string game = MakeGame(TicketState(ticket), 0, 3000).replay;
  const std::string hostQueue = dir.File("queue");
  const std::string saves = "Number(document.documentElement.dataset.saved || 0)";
  const int savedBefore = browser->Evaluate(saves).get<int>();
  // Two games on one ticket: the first to arrive is verified, the other is
  // refused as uploaded already (the same bytes again would get the first
  // one's verdict).
  const std::string other = MakeGame(TicketState(ticket), 0, 3500).replay;
  ASSERT_NE(game, other);
  ASSERT_TRUE(QueueUpload(hostQueue, QueuedUpload{"Quinn", ticket, game}));
  ASSERT_TRUE(QueueUpload(hostQueue, QueuedUpload{"Quinn", ticket, other}));
  ASSERT_EQ(browser->Evaluate(QueueInPageScript(hostQueue)), true) << browser->ConsoleText();
  ASSERT_TRUE(browser->WaitUntil(saves + " > " + std::to_string(savedBefore), kWaitMs)) << browser->ConsoleText();

  ASSERT_FALSE(browser->Page("Network.setBlockedURLs", {{"urls", nlohmann::json::array()}}).is_null());
  OpenPage();
  EXPECT_TRUE(browser->WaitUntil(
      "document.getElementById('notice').textContent == 'Refused: this game was uploaded already.'", kWaitMs))
      << browser->Evaluate("document.getElementById('notice').textContent") << "\nconsole:\n"
      << browser->ConsoleText();
  ASSERT_TRUE(browser->WaitUntil(std::string("FS.readdir('") + kUploadsInPage + "').length == 2", kWaitMs))
      << browser->ConsoleText();
  const nlohmann::json entry = WaitForBoardEntry(port, "Quinn");
  ASSERT_FALSE(entry.is_null()) << "the queued game never reached the board\nconsole:\n" << browser->ConsoleText();
  EXPECT_EQ(entry.value("score", -1), 0);
  EXPECT_EQ(BoardScores(port).size(), 1u);
}

// A game kept for later while the server cannot be reached goes up while
// the page stays open, soon after the server answers again, and the page
// says so in a line.
TEST_F(PlayPage, AQueuedGameGoesUpWhileThePageIsOpenOnceTheServerAnswers) {
  if (!OpenBrowser(1024, 768)) GTEST_SKIP() << "no headless chromium: " << browser->Problem();
  const std::string notice = "document.getElementById('notice').textContent";
  ASSERT_FALSE(browser->Page("Network.enable").is_null()) << browser->Problem();
  ASSERT_FALSE(browser->Page("Network.setBlockedURLs", {{"urls", {"*/api/*", "*/projects/*"}}}).is_null());
  OpenPage();
  const std::string ticket = TicketIssuedAgo(dir, 10);
  const std::string hostQueue = dir.File("queue");
  ASSERT_TRUE(QueueUpload(hostQueue, QueuedUpload{"Rhea", ticket, MakeGame(TicketState(ticket), 0, 3000).replay}));
  ASSERT_EQ(browser->Evaluate(QueueInPageScript(hostQueue)), true) << browser->ConsoleText();
  // The page offers it to the server, which cannot be reached.
  ASSERT_TRUE(browser->WaitUntil(
      notice + " == 'The score server cannot be reached: playing on without it.'", kWaitMs))
      << browser->Evaluate(notice) << "\nconsole:\n" << browser->ConsoleText();
  EXPECT_EQ(browser->Evaluate(std::string("FS.readdir('") + kUploadsInPage + "').length"), 3);

  ASSERT_FALSE(browser->Page("Network.setBlockedURLs", {{"urls", nlohmann::json::array()}}).is_null());
  EXPECT_TRUE(browser->WaitUntil(
      notice + " == 'A game kept for later was sent and verified, score 0.'", kWaitMs))
      << browser->Evaluate(notice) << "\nconsole:\n" << browser->ConsoleText();
  EXPECT_TRUE(browser->WaitUntil(std::string("FS.readdir('") + kUploadsInPage + "').length == 2", kWaitMs));
  const nlohmann::json entry = WaitForBoardEntry(port, "Rhea");
  ASSERT_FALSE(entry.is_null()) << "the queued game never reached the board";
  EXPECT_EQ(entry.value("score", -1), 0);
}

// The board's link to a game opens the page watching it: the deck of the
// recorded game where a first visit would ask for a name, and Escape goes
// back to that name prompt.
TEST_F(PlayPage, AWatchLinkPlaysItsGame) {
  if (!OpenBrowser(1024, 768)) GTEST_SKIP() << "no headless chromium: " << browser->Problem();
  const GamePictures& p = pictures;
  // The game reads the tutorial's first page for 50 s before it walks:
  // long enough to be seen and left however slowly a loaded machine starts
  // the page and takes its screenshots. (Standing on the deck instead, the
  // boarders end a game within seconds.)
  const int64_t id = PutGameOnBoard(dir, port, "Rec", 70, 0, 50000);
  ASSERT_GT(id, 0);
  OpenPage(PlayUrl() + "#watch=" + std::to_string(id));
  LiftCover(512, 384);
  ASSERT_TRUE(Expect("watching", [&](const Image& s) { return TutorialScreen(s, p, 0); }, 30));
  browser->PressKey("Escape", "Escape", 27);
  EXPECT_TRUE(Expect("watch-escaped", [&](const Image& s) { return NamePromptScreen(s, p, ""); }));
  EXPECT_EQ(browser->Evaluate("document.getElementById('notice').textContent"), "");
}

// What a watch link cannot show is said in one line over the page, and the
// page plays on: the score server unreachable as the page opens, an id the
// board does not know (a link followed while the page is open, which loads
// it afresh), and the server gone while the player plays.
TEST_F(PlayPage, WhatCannotBeReachedIsSaidAndThePagePlaysOn) {
  if (!OpenBrowser(1024, 768)) GTEST_SKIP() << "no headless chromium: " << browser->Problem();
  const GamePictures& p = pictures;
  const std::string notice = "document.getElementById('notice').textContent";
  const std::string unreachable = "The score server cannot be reached: playing on without it.";

  // The browser cannot reach the score server's requests, as when it is down.
  ASSERT_FALSE(browser->Page("Network.enable").is_null()) << browser->Problem();
  ASSERT_FALSE(browser->Page("Network.setBlockedURLs", {{"urls", {"*/api/*", "*/projects/*"}}}).is_null());
  ASSERT_TRUE(browser->Navigate(PlayUrl() + "#watch=1")) << browser->Problem();
  ASSERT_TRUE(browser->WaitUntil(notice + " == '" + unreachable + "'", kWaitMs))
      << browser->Evaluate(notice) << "\nconsole:\n" << browser->ConsoleText();
  LiftCover(512, 384);
  ASSERT_TRUE(Expect("watch-unreachable", [&](const Image& s) { return NamePromptScreen(s, p, ""); }));

  // The server back, and a link to a game it does not have.
  ASSERT_FALSE(browser->Page("Network.setBlockedURLs", {{"urls", nlohmann::json::array()}}).is_null());
  browser->Evaluate("window.beforeTheLink = true");
  ASSERT_TRUE(browser->Navigate(PlayUrl() + "#watch=4242")) << browser->Problem();
  ASSERT_TRUE(browser->WaitUntil(
      notice + " == 'Replay 4242: no such replay on the score server.' && !window.beforeTheLink", kWaitMs))
      << browser->Evaluate(notice) << "\nconsole:\n" << browser->ConsoleText();
  LiftCover(512, 384);
  ASSERT_TRUE(Expect("watch-unknown", [&](const Image& s) { return NamePromptScreen(s, p, ""); }));

  // The server stops; choosing Play asks it for a ticket, which is said to
  // be out of reach, and the game is played all the same, to its end.
  server.reset();
  Type("Olu");
  browser->PressKey("Enter", "Enter", 13, "\r");
  ASSERT_TRUE(Expect("server-gone-menu", [&](const Image& s) { return TitleMenuScreen(s, p, 0); }));
  browser->PressKey("Enter", "Enter", 13, "\r");
  browser->KeyDown("a", "KeyA", 'A', "a");
  EXPECT_TRUE(browser->WaitUntil(notice + " == '" + unreachable + "'", kWaitMs))
      << browser->Evaluate(notice) << "\nconsole:\n" << browser->ConsoleText();
  EXPECT_TRUE(Expect("server-gone-game-over", [&](const Image& s) {
    return GameOverScreen(s, p, 0, 0, false, std::nullopt);
  }));
  browser->KeyUp("a", "KeyA", 'A');
}

}  // namespace
