#include "web/page_screens.h"

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <fstream>
#include <thread>
#include <vector>

#include "playthrough/support/image.h"
#include "server/scored_process.h"
#include "server/server_test_support.h"
#include "web/devtools_browser.h"

std::unique_ptr<ScoredProcess> ServePlayPage(const std::string& folder) {
  std::vector<std::string> args = ServeArgs(folder);
  args.insert(args.end(), {"--web-root", BRINEBASH_WEB_ROOT});
  return std::make_unique<ScoredProcess>(args);
}

bool ExpectPageScreen(DevToolsBrowser& browser, const std::string& path,
                      const std::function<ScreenReport(const Image&)>& check, double seconds,
                      bool mayFail) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(int(seconds * 1000));
  ScreenReport report{path, {}};
  do {
    std::ofstream(path, std::ios::binary) << browser.ScreenshotPng();
    const Image shot = LoadPicture(path);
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
    browser.PressKey(letter, std::string("Key") + char(upper), upper, letter);
  }
}
