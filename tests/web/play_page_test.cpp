// The game in the browser: the real brinebash-scored serves the browser
// build at /play/, headless Chromium opens it as a first-time player, types
// a name, and the title menu must be drawn with the game's own pictures,
// its selection moving with the arrow keys. Screenshots go to
// build/test/screenshots/.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "playthrough/support/image.h"
#include "playthrough/support/screens.h"
#include "server/scored_process.h"
#include "server/server_test_support.h"
#include "web/devtools_browser.h"

namespace {

constexpr double kScreenSeconds = 60.0;

class PlayPage : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(std::string(BRINEBASH_WEB_ROOT) + "/brinebash.wasm"))
      GTEST_FAIL() << "no browser build in " << BRINEBASH_WEB_ROOT << " (tools/build-web)";
    std::filesystem::create_directories(kShots);
    std::vector<std::string> args = ServeArgs(dir.path);
    args.insert(args.end(), {"--web-root", BRINEBASH_WEB_ROOT});
    server = std::make_unique<ScoredProcess>(args);
    port = server->WaitUntilListening();
    ASSERT_NE(port, 0) << server->Text();
    browser = std::make_unique<DevToolsBrowser>(1024, 768);
    if (!browser->Started()) GTEST_SKIP() << "no headless chromium: " << browser->Problem();
  }

  // Screenshots until the check passes or the time is up; the last one is
  // kept under `name`.
  ScreenReport WaitFor(const std::string& name, const std::function<ScreenReport(const Image&)>& check) {
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(int(kScreenSeconds * 1000));
    const std::string path = kShots + "/web-" + name + ".png";
    ScreenReport report{name, {}};
    do {
      std::ofstream(path, std::ios::binary) << browser->ScreenshotPng();
      const Image shot = LoadPicture(path);
      if (!shot.Empty()) {
        report = check(shot);
        if (report.Ok()) break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
    } while (std::chrono::steady_clock::now() < deadline);
    return report;
  }

  const std::string kShots = BRINEBASH_SCREENSHOT_DIR;
  TempDir dir;
  std::unique_ptr<ScoredProcess> server;
  int port = 0;
  std::unique_ptr<DevToolsBrowser> browser;
  GamePictures pictures{BRINEBASH_SOURCE_DIR};
};

TEST_F(PlayPage, FirstVisitReachesTheTitleMenuAndTheArrowsMoveItsSelection) {
  ASSERT_TRUE(pictures.missing.empty());
  ASSERT_TRUE(browser->Navigate("http://127.0.0.1:" + std::to_string(port) + "/play/"))
      << browser->Problem();

  // A first visit asks for a name. It is typed once the game has opened
  // its GL context (SDL listens for keys from then on); the prompt's text is
  // not looked for, as the browser's SDL draws it with its own font.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(int(kScreenSeconds));
  bool running = false;
  while (!running && std::chrono::steady_clock::now() < deadline) {
    const nlohmann::json answer = browser->Page(
        "Runtime.evaluate", {{"expression", "!!(window.Module && Module.ctx)"}, {"returnByValue", true}});
    running = answer.is_object() && answer["result"].value("value", false);
    if (!running) std::this_thread::sleep_for(std::chrono::milliseconds(250));
  }
  ASSERT_TRUE(running) << "the game never opened its GL context\nconsole:\n" << browser->ConsoleText();
  for (char c : std::string("Web")) {
    const std::string letter(1, c);
    browser->PressKey(letter, std::string("Key") + char(std::toupper(c)), std::toupper(c), letter);
  }
  browser->PressKey("Enter", "Enter", 13, "\r");

  const ScreenReport menu = WaitFor("title-menu", [&](const Image& shot) {
    return TitleMenuScreen(shot, pictures, 0);
  });
  ASSERT_TRUE(menu.Ok()) << menu.Describe() << "\nconsole:\n" << browser->ConsoleText();

  browser->PressKey("ArrowDown", "ArrowDown", 40);
  const ScreenReport moved = WaitFor("title-menu-second-item", [&](const Image& shot) {
    return TitleMenuScreen(shot, pictures, 1);
  });
  EXPECT_TRUE(moved.Ok()) << moved.Describe() << "\nconsole:\n" << browser->ConsoleText();
}

}  // namespace
