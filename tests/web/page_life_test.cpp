// The page around the game, as a player meets it: two tabs of the game open
// at once, Quit, the keys a player expects of a page (- and + for the
// volume, F11 for the full screen), a hidden tab, and the cover while the
// files come over a slow link. The real brinebash-scored serves the browser
// build; headless Chromium opens it; screenshots go to build/test/screenshots/.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "playthrough/support/image.h"
#include "playthrough/support/screens.h"
#include "web/devtools_browser.h"
#include "web/page_screens.h"

namespace {

constexpr int kWaitMs = 60000;

constexpr const char* kLastReplay = "/home/web_user/.local/share/Brinebash/replays/last";
constexpr const char* kSettings = "/home/web_user/.config/brinebash/settings";

// What the browser's IndexedDB holds for `path` (as the page stores the
// game's files), as text; "" when nothing. Read afresh, not from the page's
// own copy of the files.
std::string StoredText(const std::string& path) {
  return "new Promise(done => { const open = indexedDB.open('/home/web_user');"
         " open.onerror = () => done('');"
         " open.onsuccess = () => { const get = open.result.transaction('FILE_DATA').objectStore('FILE_DATA')"
         ".get('" + path + "');"
         " get.onerror = () => done('');"
         " get.onsuccess = () => { const entry = get.result; open.result.close();"
         " done(entry && entry.contents ? new TextDecoder('latin1').decode(entry.contents) : ''); }; }; })";
}

// The page's copy of a game file, as text ("" when there is none).
std::string PageText(const std::string& path) {
  return "(FS.analyzePath('" + path + "').exists ? FS.readFile('" + path + "', {encoding: 'utf8'}) : '')";
}

class PageLife : public ::testing::Test, protected ServedPlayPage {
 protected:
  void SetUp() override {
    Serve();
    ASSERT_TRUE(pictures.missing.empty());
  }

  bool Expect(const std::string& name, const std::function<ScreenReport(const Image&)>& check,
              double seconds = 60) {
    return ServedPlayPage::Expect("life-" + name, check, seconds);
  }

  // From the cover to the title menu of a first visit, with a name.
  void ToTitleMenu(const std::string& name) {
    LiftCover(512, 384);
    ASSERT_TRUE(Expect(name + "-prompt", [&](const Image& s) { return NamePromptScreen(s, pictures, ""); }));
    TypeLetters(*browser, name);
    browser->PressKey("Enter", "Enter", 13, "\r");
    ASSERT_TRUE(Expect(name + "-menu", [&](const Image& s) { return TitleMenuScreen(s, pictures, 0); }));
  }

  // Play from the title menu; the figure walks down (the lower wall stops
  // it) until the deck shows the score under its start, so the opening
  // circle is at rest and the game can pause.
  void PlayUntilAtRest(const std::string& name) {
    browser->PressKey("Enter", "Enter", 13, "\r");
    browser->KeyDown("s", "KeyS", 'S', "s");
    const bool atRest = Expect(name + "-deck", [&](const Image& s) { return DeckScreen(s, pictures, 0); });
    browser->KeyUp("s", "KeyS", 'S');
    ASSERT_TRUE(atRest) << "the figure never walked off its start";
  }

  std::string Console() { return "\nconsole:\n" + browser->ConsoleText(); }

  GamePictures pictures{BRINEBASH_SOURCE_DIR};
};

// Tab A is open from before; tab B plays a game and keeps its replay. A then
// saves a change of its own (M mutes the sound, which writes the settings):
// B's replay stays stored, and A's change is stored too.
TEST_F(PageLife, TwoTabsNeverEraseEachOthersFiles) {
  if (!OpenBrowser(1024, 768)) GTEST_SKIP() << "no headless chromium: " << browser->Problem();
  OpenPage();
  ToTitleMenu("Ann");
  if (HasFatalFailure()) return;
  ASSERT_TRUE(browser->WaitUntil("document.documentElement.dataset.saved > 0", kWaitMs)) << Console();
  ASSERT_EQ(browser->Evaluate(PageText(kLastReplay)), "");

  const int tabB = browser->OpenTab();
  ASSERT_GE(tabB, 0) << browser->Problem();
  browser->UseTab(tabB);
  OpenPage();
  LiftCover(512, 384);
  ASSERT_TRUE(Expect("b-menu", [&](const Image& s) { return TitleMenuScreen(s, pictures, 0); }));
  browser->PressKey("Enter", "Enter", 13, "\r");
  browser->KeyDown("a", "KeyA", 'A', "a");
  const bool over = Expect("b-deck", [&](const Image& s) { return DeckScreen(s, pictures, 0); }) &&
                    Expect("b-game-over", [&](const Image& s) {
                      return GameOverScreen(s, pictures, 0, 0, false, std::nullopt);
                    });
  browser->KeyUp("a", "KeyA", 'A');
  ASSERT_TRUE(over);
  ASSERT_TRUE(browser->WaitUntil(StoredText(kLastReplay) + ".then(text => text.length > 0)", kWaitMs))
      << "tab B's replay never reached the browser's storage" << Console();
  const nlohmann::json replay = browser->Evaluate(StoredText(kLastReplay));

  browser->UseTab(0);
  const std::string settingsBefore = browser->Evaluate(StoredText(kSettings)).get<std::string>();
  browser->PressKey("m", "KeyM", 'M', "m");
  ASSERT_TRUE(browser->WaitUntil(StoredText(kSettings) + ".then(text => /mute = yes/.test(text))", kWaitMs))
      << "tab A's change was never stored; before it: " << settingsBefore << "\nin tab A: "
      << browser->Evaluate(PageText(kSettings)) << "\n"
      << browser->Evaluate("[document.visibilityState, document.hasFocus(), document.activeElement.id]")
      << Console();
  EXPECT_EQ(browser->Evaluate(StoredText(kLastReplay)), replay) << "tab A's save erased tab B's replay";
  // Tab A still has its own older view: no replay of its own.
  EXPECT_EQ(browser->Evaluate(PageText(kLastReplay)), "");
}

// Quit on the title menu leaves a screen that says goodbye with a button to
// play again, never a frozen picture; the button loads the page afresh, and
// the name was kept.
TEST_F(PageLife, QuitSaysGoodbyeAndPlaysAgain) {
  if (!OpenBrowser(1024, 768)) GTEST_SKIP() << "no headless chromium: " << browser->Problem();
  OpenPage();
  ToTitleMenu("Que");
  if (HasFatalFailure()) return;
  for (int item = 1; item <= 3; ++item) {
    browser->PressKey("ArrowDown", "ArrowDown", 40);
    ASSERT_TRUE(Expect("quit-item-" + std::to_string(item),
                       [&](const Image& s) { return TitleMenuScreen(s, pictures, item); }));
  }
  browser->Evaluate("window.beforeQuit = true");
  browser->PressKey("Enter", "Enter", 13, "\r");
  ASSERT_TRUE(browser->WaitUntil("!document.getElementById('farewell').hidden", kWaitMs)) << Console();
  EXPECT_EQ(browser->Evaluate("document.querySelector('#farewell h1').textContent"), "Thanks for playing");
  EXPECT_EQ(browser->Evaluate("document.activeElement.id"), "again");
  // The goodbye covers the whole picture: the frozen menu does not show.
  ASSERT_TRUE(Expect("quit-farewell", [&](const Image& s) {
    const bool menu = TitleMenuScreen(s, pictures, 3).Ok();
    return ScreenReport{"the goodbye", {Finding{"no title menu under it", {}, !menu}}};
  }));
  const nlohmann::json box =
      browser->Evaluate("(() => { const r = document.getElementById('again').getBoundingClientRect();"
                        " return [r.x + r.width / 2, r.y + r.height / 2]; })()");
  ASSERT_TRUE(box.is_array()) << Console();
  browser->Click(box[0].get<double>(), box[1].get<double>());
  ASSERT_TRUE(browser->WaitUntil("!window.beforeQuit && window.Module && Module.ctx", kWaitMs))
      << "Play again did not load the page afresh" << Console();
  LiftCover(512, 384);
  EXPECT_TRUE(Expect("quit-again-menu", [&](const Image& s) { return TitleMenuScreen(s, pictures, 0); }));
}

// - and + on the main keyboard turn the volume down and up, as on the
// desktop (the settings keep it); F11 puts the page on the full screen and
// back; a hidden tab silences the sound and pauses the game, which shows
// the pause when the tab comes back.
TEST_F(PageLife, VolumeKeysFullScreenAndAHiddenTab) {
  if (!OpenBrowser(1024, 768)) GTEST_SKIP() << "no headless chromium: " << browser->Problem();
  OpenPage();
  ToTitleMenu("Vol");
  if (HasFatalFailure()) return;
  const std::string volume = "(+((/volume = (\\d+)/.exec(" + PageText(kSettings) + ") || [0, -1])[1]))";
  browser->PressKey("-", "Minus", 189, "-");
  ASSERT_TRUE(browser->WaitUntil(volume + " >= 0", kWaitMs)) << "- changed no volume" << Console();
  const int lowered = browser->Evaluate(volume).get<int>();
  EXPECT_LT(lowered, 100);
  browser->KeyDown("Shift", "ShiftLeft", 16);
  browser->PressKey("+", "Equal", 187, "+");
  browser->KeyUp("Shift", "ShiftLeft", 16);
  EXPECT_TRUE(browser->WaitUntil(volume + " == " + std::to_string(lowered + 10), kWaitMs))
      << "+ did not turn it up from " << lowered << ": " << browser->Evaluate(volume) << Console();
  browser->PressKey("-", "Minus", 189, "-");
  EXPECT_TRUE(browser->WaitUntil(volume + " == " + std::to_string(lowered), kWaitMs)) << Console();

  browser->PressKey("F11", "F11", 122);
  EXPECT_TRUE(browser->WaitUntil("document.fullscreenElement == document.documentElement", kWaitMs))
      << Console();
  browser->PressKey("F11", "F11", 122);
  EXPECT_TRUE(browser->WaitUntil("!document.fullscreenElement", kWaitMs)) << Console();

  // Another tab brought to the front hides the game's.
  PlayUntilAtRest("hidden");
  if (HasFatalFailure()) return;
  const int other = browser->OpenTab();
  ASSERT_GE(other, 0) << browser->Problem();
  browser->UseTab(other);
  browser->UseTab(0, false);
  EXPECT_TRUE(browser->WaitUntil("document.hidden && SDL.audioContext.state == 'suspended'", kWaitMs))
      << browser->Evaluate("[document.visibilityState, SDL.audioContext.state]") << Console();
  browser->UseTab(0);
  EXPECT_TRUE(Expect("hidden-paused", [&](const Image& s) { return PauseScreen(s, pictures); }))
      << "the game did not pause while hidden";
  EXPECT_TRUE(browser->WaitUntil("SDL.audioContext.state == 'running'", kWaitMs)) << Console();
}

// On DevTools' Slow 3G (2 s latency, 50 kB/s) the cover shows the game's
// name and how much of its files has come (bytes and a bar) while they
// come, in a dark page from the first look.
TEST_F(PageLife, TheLoadingCoverShowsProgressOnASlowLink) {
  if (!OpenBrowser(1024, 768)) GTEST_SKIP() << "no headless chromium: " << browser->Problem();
  ASSERT_FALSE(browser->Page("Network.enable").is_null()) << browser->Problem();
  ASSERT_FALSE(browser->Page("Network.emulateNetworkConditions", {{"offline", false},
                                                                  {"latency", 2000},
                                                                  {"downloadThroughput", 50000},
                                                                  {"uploadThroughput", 50000}})
                   .is_null())
      << browser->Problem();
  ASSERT_TRUE(browser->Navigate(PlayUrl())) << browser->Problem();
  const std::string loaded = "Number(document.documentElement.dataset.loadedBytes || 0)";
  ASSERT_TRUE(browser->WaitUntil(loaded + " > 0", kWaitMs)) << Console();
  EXPECT_EQ(browser->Evaluate("document.querySelector('#cover h1').textContent"), "Brinebash");
  const std::string said = browser->Evaluate("document.getElementById('progress').textContent").get<std::string>();
  EXPECT_NE(said.find(" of "), std::string::npos) << said;
  EXPECT_NE(said.find(" MB"), std::string::npos) << said;
  // The bytes and the bar go on growing.
  const double first = browser->Evaluate(loaded).get<double>();
  EXPECT_TRUE(browser->WaitUntil(loaded + " > " + std::to_string(first) +
                                     " && parseFloat(document.getElementById('bar-done').style.width) > 0",
                                 kWaitMs))
      << Console();
  // The page is dark, with the cover's light lines on it: never a white page.
  ASSERT_TRUE(Expect("slow-cover", [&](const Image& s) {
    int bright = 0, light = 0, all = 0;
    for (int y = 0; y < s.height; y += 4)
      for (int x = 0; x < s.width; x += 4) {
        const Rgba8 c = s.At(x, y);
        const int level = (c.r + c.g + c.b) / 3;
        bright += level > 200;
        light += level > 120;
        ++all;
      }
    return ScreenReport{"the loading cover",
                        {Finding{"a dark page", {}, bright * 10 < all}, Finding{"lines on it", {}, light > 20}}};
  }));
  EXPECT_EQ(browser->Evaluate("document.getElementById('cover').hidden"), false);
}

}  // namespace
