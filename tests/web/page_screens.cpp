/*
 * Fixture steps for tests of the browser build: Serve starts the score server with the web root
 * and learns its port, OpenBrowser starts a DevToolsBrowser, OpenPage loads the play page and
 * waits for the game's GL context, and LiftCover clicks the cover away. Serve must run before
 * PlayUrl, and OpenBrowser before the calls that use browser. ExpectPageScreen polls screenshots
 * until a check passes, leaving the last one on disk.
 */
#include "web/page_screens.h"

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "playthrough/support/image.h"
#include "server/scored_process.h"
#include "web/devtools_browser.h"

ServedPlayPage::ServedPlayPage() = default;
ServedPlayPage::~ServedPlayPage() = default;

void ServedPlayPage::Serve() {
  // GTEST_FAIL returns from Serve, so no server is started.
  if (!std::filesystem::exists(std::string(BRINEBASH_WEB_ROOT) + "/brinebash.wasm"))
    GTEST_FAIL() << "no browser build in " << BRINEBASH_WEB_ROOT << " (tools/build-web)";
  std::filesystem::create_directories(shots);
  std::vector<std::string> args = ServeArgs(dir.path);
  args.insert(args.end(), {"--web-root", BRINEBASH_WEB_ROOT});
  server = std::make_unique<ScoredProcess>(args);
  // Port 0 means the server never listened; its output goes with the failure.
  port = server->WaitUntilListening();
  ASSERT_NE(port, 0) << server->Text();
}

std::string ServedPlayPage::PlayUrl() const { return "http://127.0.0.1:" + std::to_string(port) + "/play/"; }

bool ServedPlayPage::OpenBrowser(int width, int height) {
  browser = std::make_unique<DevToolsBrowser>(width, height);
  return browser->Started();
}

void ServedPlayPage::OpenPage(const std::string& url) {
  ASSERT_TRUE(browser->Navigate(url.empty() ? PlayUrl() : url)) << browser->Problem();
  ASSERT_TRUE(browser->WaitUntil("window.Module && Module.ctx", 60000))
      << "the game never opened its GL context\nconsole:\n" << browser->ConsoleText();
}

void ServedPlayPage::LiftCover(double x, double y) {
  ASSERT_EQ(browser->Evaluate("document.getElementById('cover').hidden"), false);
  // The cover is saved before the click, overwriting the file on each call.
  std::ofstream(shots + "/web-cover.png", std::ios::binary) << browser->ScreenshotPng();
  browser->Click(x, y);
  // Afterwards the click must have left focus on the canvas.
  ASSERT_TRUE(browser->WaitUntil("document.getElementById('cover').hidden", 5000));
  EXPECT_EQ(browser->Evaluate("document.activeElement.id"), "canvas");
}

bool ServedPlayPage::Expect(const std::string& name, const std::function<ScreenReport(const Image&)>& check,
                            double seconds, bool mayFail) {
  return ExpectPageScreen(*browser, shots + "/" + name + ".png", check, seconds, mayFail);
}

bool ExpectPageScreen(DevToolsBrowser& browser, const std::string& path,
                      const std::function<ScreenReport(const Image&)>& check, double seconds,
                      bool mayFail) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(int(seconds * 1000));
  ScreenReport report{path, {}};
  // Runs at least once even for 0 seconds, one screenshot every 250 ms; each overwrites path, so
  // the file shows the last look. A shot that does not decode keeps the previous report, and
  // mayFail turns the final failure into a plain false.
  do {
    const std::string png = browser.ScreenshotPng();
    std::ofstream(path, std::ios::binary) << png;
    const Image shot = DecodePicture(png);
    if (!shot.Empty()) {
      report = check(shot);
      if (report.Ok()) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
  } while (std::chrono::steady_clock::now() < deadline);
  if (!mayFail) ADD_FAILURE() << report.Describe() << "\nconsole:\n" << browser.ConsoleText();
  return false;
}

void TypeLetters(DevToolsBrowser& browser, const std::string& letters) {
  for (char c : letters) {
    const std::string letter(1, c);
    const int upper = std::toupper(static_cast<unsigned char>(c));
    // For 'a' this sends key "a", code "KeyA", keyCode 65 and text "a".
    browser.PressKey(letter, std::string("Key") + char(upper), upper, letter);
  }
}
