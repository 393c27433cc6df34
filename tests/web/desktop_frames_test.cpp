// The browser draws what the desktop draws. One game from the board is
// watched in both, the desktop program with --replay under a private Xvfb and
// the page through its watch link; both are paused and seeked with the
// watching keys to the same places of the recording, and the screens are
// compared pixel for pixel once the watching bar has gone. Escape then leaves
// both at the name prompt, where the same name is typed (our font drawn by
// each build), and Enter shows the title menu in both. Every pair of
// screenshots is kept under build/test/screenshots/frames-*.

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "playthrough/support/playthrough.h"
#include "server/scored_process.h"
#include "server/server_test_support.h"
#include "web/board_games.h"
#include "web/devtools_browser.h"
#include "web/page_screens.h"

namespace {

using Clock = std::chrono::steady_clock;

// The watching bar stays 2 s after the last key and fades for 0.3 s.
constexpr auto kBarGone = std::chrono::milliseconds(2600);

// Where two screens differ: the share of differing pixels and the box
// around them.
std::string WhereTheyDiffer(const Image& a, const Image& b) {
  int left = a.width, top = a.height, right = -1, bottom = -1;
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      const Rgba8 p = a.At(x, y), q = b.At(x, y);
      if (std::abs(p.r - q.r) > kDifferentChannel || std::abs(p.g - q.g) > kDifferentChannel ||
          std::abs(p.b - q.b) > kDifferentChannel) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
  }
  if (right < 0) return "no pixel differs";
  return std::to_string(ShareDifferent(a, b) * 100) + "% of pixels differ, within x " +
         std::to_string(left) + "-" + std::to_string(right) + ", y " + std::to_string(top) + "-" +
         std::to_string(bottom);
}

using Check = std::function<bool(const Image&)>;

class DesktopFrames : public Playthrough, protected ServedPlayPage {
 protected:
  void SetUp() override {
    Playthrough::SetUp();
    if (HasFatalFailure()) return;
    Serve();
  }

  // `count` screenshots, 0.3 s apart, taken once `check` passes and not
  // before `notBefore` (all the same picture when `still`); none when that
  // does not come within 30 s. Several, so that frames a moment apart can
  // be paired.
  static std::vector<Image> Shots(const std::function<Image()>& shoot, const Check& check,
                                  Clock::time_point notBefore, bool still, size_t count = 4) {
    const auto deadline = std::max(Clock::now(), notBefore) + std::chrono::seconds(30);
    std::vector<Image> shots;
    while (shots.size() < count && Clock::now() < deadline) {
      Image shot = shoot();
      const bool moved = still && !shots.empty() && shot.rgba != shots[0].rgba;
      if (moved || shot.Empty() || Clock::now() < notBefore || !check(shot)) shots.clear();
      if (!shot.Empty() && Clock::now() >= notBefore && check(shot)) shots.push_back(std::move(shot));
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    return shots.size() == count ? shots : std::vector<Image>{};
  }

  std::vector<Image> DesktopShots(Clock::time_point notBefore, const Check& check, bool still = false) {
    return Shots([&] { return x->Screenshot(); }, check, notBefore, still);
  }

  std::vector<Image> PageShots(Clock::time_point notBefore, const Check& check, bool still = false,
                               size_t count = 4) {
    const std::string path = shots + "/frames-page-last.png";
    std::vector<Image> shots = Shots([&] {
      std::ofstream(path, std::ios::binary) << browser->ScreenshotPng();
      return LoadPicture(path);
    }, check, notBefore, still, count);
    std::filesystem::remove(path);
    return shots;
  }

  // The closest pair of the two builds' screens is kept and at most `share`
  // of its pixels may differ.
  void Compare(const std::string& name, const std::vector<Image>& desktop,
               const std::vector<Image>& page, double share) {
    ASSERT_FALSE(desktop.empty()) << name << ": the desktop never showed the screen";
    ASSERT_FALSE(page.empty()) << name << ": the page never showed the screen";
    const Image* bestDesktop = &desktop[0];
    const Image* bestPage = &page[0];
    for (const Image& d : desktop) {
      for (const Image& b : page) {
        if (ShareDifferent(d, b) < ShareDifferent(*bestDesktop, *bestPage)) {
          bestDesktop = &d;
          bestPage = &b;
        }
      }
    }
    SaveBmp(*bestDesktop, shots + "/frames-" + name + "-desktop.bmp");
    SaveBmp(*bestPage, shots + "/frames-" + name + "-browser.bmp");
    ASSERT_EQ(bestPage->width, bestDesktop->width);
    ASSERT_EQ(bestPage->height, bestDesktop->height);
    const std::string where = WhereTheyDiffer(*bestDesktop, *bestPage);
    std::printf("%s: %s\n", name.c_str(), where.c_str());
    EXPECT_LE(ShareDifferent(*bestDesktop, *bestPage), share) << name << ": " << where;
  }
};

TEST_F(DesktopFrames, AWatchedGameAndTheMenusLookTheSameInTheBrowser) {
  if (!OpenBrowser(1024, 768)) GTEST_SKIP() << "no headless chromium: " << browser->Problem();
  const GamePictures& p = *pictures;

  // A game that opens with 6 s on the tutorial's first page, then stands
  // while the first boarders swing aboard.
  const int64_t id = PutGameOnBoard(dir, port, "Frames", 50, 30000, 6000);
  ASSERT_GT(id, 0);
  const HttpAnswer replay = HttpGet(port, "/api/v1/replays/" + std::to_string(id));
  ASSERT_EQ(replay.status, 200) << replay.body;
  const std::string file = Out("watched.bbr");
  std::ofstream(file, std::ios::binary) << replay.body;

  // The page first (it takes longer to start), paused as soon as it plays;
  // then the desktop, paused as soon as its window shows.
  ASSERT_NO_FATAL_FAILURE(OpenPage(PlayUrl() + "#watch=" + std::to_string(id)));
  ASSERT_NO_FATAL_FAILURE(LiftCover());
  // The page watches from the moment it loads, under the cover.
  const Check watching = [&](const Image& s) { return TutorialScreen(s, p, 0).Ok() || DeckScreen(s, p, 0).Ok(); };
  ASSERT_FALSE(PageShots(Clock::now(), watching, false, 1).empty()) << "the page never showed the game";
  browser->PressKey(" ", "Space", 32, " ");
  GameRunOptions options;
  options.dataHome = Out("data");
  options.logPrefix = Out("desktop");
  options.arguments = {"--replay", file};
  ASSERT_TRUE(MakeFolder(options.dataHome));
  const std::unique_ptr<GameRun> desktop = StartGame(options);
  ASSERT_TRUE(ExpectScreen("desktop-watching", [&](const Image& s) { return TutorialScreen(s, p, 0); }, 30));
  x->Tap(XK_space);

  // Back to the start, then ten seconds on: each build lands on the same
  // recorded update, the tutorial's page and then the deck.
  struct Seek {
    const char* name;
    KeySym desktopKey;
    const char* key;
    int keyCode;
  };
  for (const Seek& seek : {Seek{"watch-0s", XK_Home, "Home", 36}, Seek{"watch-10s", XK_Right, "ArrowRight", 39}}) {
    x->Tap(seek.desktopKey);
    browser->PressKey(seek.key, seek.key, seek.keyCode);
    const auto barGone = Clock::now() + kBarGone;
    const Check any = [](const Image&) { return true; };
    Compare(seek.name, DesktopShots(barGone, any, true), PageShots(barGone, any, true), 0.001);
  }

  // Escape: the name prompt in both, the same name typed, then the menu.
  x->Tap(XK_Escape);
  browser->PressKey("Escape", "Escape", 27);
  x->Type("Frames");
  TypeLetters(*browser, "Frames");
  const Check typed = [&](const Image& s) { return NamePromptScreen(s, p, "Frames").Ok(); };
  Compare("name-prompt", DesktopShots(Clock::now(), typed), PageShots(Clock::now(), typed), 0.001);
  x->Tap(XK_Return);
  browser->PressKey("Enter", "Enter", 13, "\r");
  // The menu fades in over a second. Its pictures are where they belong in
  // both (the check), but the sea's 30 blinking water spots behind them are
  // scattered by the game's generator, seeded with the second each program
  // started: they differ, about 0.4% of the pixels when measured, all in
  // glints of the 48 x 24 water pictures. A wrong letter would hide in that
  // tolerance; the check of the pictures finds it.
  const Check menu = [&](const Image& s) { return TitleMenuScreen(s, p, 0).Ok(); };
  const auto fadedIn = Clock::now() + std::chrono::milliseconds(1500);
  Compare("title-menu", DesktopShots(fadedIn, menu), PageShots(fadedIn, menu), 0.01);
  x->Tap(XK_Escape);
  ExpectCleanExit(*desktop, 30);
}

}  // namespace
