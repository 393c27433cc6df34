#pragma once
// What every browser test does with the page: the real server that serves
// it, a headless Chromium opening it, screenshots taken until a screen
// check passes, and keys typed.

#include <functional>
#include <memory>
#include <string>

#include "playthrough/support/screens.h"
#include "server/server_test_support.h"

class DevToolsBrowser;
class ScoredProcess;

// The browser build served by brinebash-scored at /play/, keeping its state
// in a fresh folder, and a browser to open it in. Serve() fails the test
// when the build is missing or the server does not listen; a test may put
// its scores in `dir` before.
class ServedPlayPage {
 public:
  ServedPlayPage();
  ~ServedPlayPage();

  void Serve();
  std::string PlayUrl() const;
  // A browser whose view is width x height; false when there is no chromium
  // (Problem() of the browser says why).
  bool OpenBrowser(int width, int height);
  // Opens `url` (the play page when empty) and waits until the game has its
  // GL context (SDL listens for keys from then on).
  void OpenPage(const std::string& url = "");
  // The "Click to start" cover waits over the game until a first click,
  // which only lifts it.
  void LiftCover(double x = 512, double y = 384);
  // Screenshots until the check passes or the time is up; the last one is
  // kept as build/test/screenshots/`name`.png. A failure is added unless
  // `mayFail`.
  bool Expect(const std::string& name, const std::function<ScreenReport(const Image&)>& check,
              double seconds = 60, bool mayFail = false);

  const std::string shots = BRINEBASH_SCREENSHOT_DIR;
  TempDir dir;
  std::unique_ptr<ScoredProcess> server;
  int port = 0;
  std::unique_ptr<DevToolsBrowser> browser;
};

// Screenshots of the page until `check` passes or `seconds` are up; the last
// one is kept at `path`. A failure is added unless `mayFail`.
bool ExpectPageScreen(DevToolsBrowser& browser, const std::string& path,
                      const std::function<ScreenReport(const Image&)>& check, double seconds,
                      bool mayFail = false);

// Letters typed as a person types them, one key each.
void TypeLetters(DevToolsBrowser& browser, const std::string& letters);
