/*
 * Runs each play-through test against a private X server. SetUp makes a fresh output folder named
 * after the test, starts Xvfb, opens an XTest session on its display and loads the game's
 * pictures. TearDown closes the session before the server. Game starts, screen waits, menu moves
 * and the exit check all use the fixture's `x` and `pictures`, so they rely on SetUp having
 * passed. Screenshots are kept under numbers taken from the shared `step` counter, in the order
 * they were taken.
 */
#include "playthrough/support/playthrough.h"

#include <X11/keysym.h>

#include <cstdlib>

void Playthrough::SetUp() {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  // The folder is <PLAYTHROUGH_OUT_DIR>/<suite>.<test>, so each test's logs and screenshots stay
  // apart from every other test's.
  out = std::string(PLAYTHROUGH_OUT_DIR) + "/" + info->test_suite_name() + "." + info->name();
  // An ASSERT failing in SetUp skips the test body, so no test runs without its own empty folder.
  ASSERT_TRUE(MakeFreshFolder(out)) << out;
  xServer = std::make_unique<PrivateXServer>(Out("xvfb.log"));
  ASSERT_TRUE(xServer->Started()) << "Xvfb did not start: " << ReadFileBytes(Out("xvfb.log")).value_or("");
  x = std::make_unique<XSession>(xServer->Display());
  ASSERT_TRUE(x->Ok()) << "cannot use display " << xServer->Display() << " with XTest";
  pictures = std::make_unique<GamePictures>(BRINEBASH_SOURCE_DIR);
  // An unreadable picture or font is a non-fatal failure: each one is reported and the test still
  // runs.
  for (const std::string& missing : pictures->missing) ADD_FAILURE() << "cannot read " << missing;
}

void Playthrough::TearDown() {
  // The session is closed while its display still exists, and only then is the X server stopped.
  x.reset();
  xServer.reset();
}

std::unique_ptr<GameRun> Playthrough::StartGame(const std::string& dataHome,
                                                const std::string& serverUrl,
                                                const std::string& label) {
  GameRunOptions options;
  options.display = xServer->Display();
  options.dataHome = dataHome;
  options.serverUrl = serverUrl;
  options.logPrefix = Out(label);
  return StartGame(options);
}

std::unique_ptr<GameRun> Playthrough::StartGame(GameRunOptions options) {
  // The fixture's display always replaces whatever the caller put in `options`.
  options.display = xServer->Display();
  auto game = std::make_unique<GameRun>(options);
  // EXPECT rather than ASSERT: the game is returned even when no window appeared, so the caller
  // still owns the run and can stop it.
  EXPECT_TRUE(x->WaitForGameWindow(60)) << "the game's window did not appear; its errors:\n"
                                        << game->ErrorOutput();
  return game;
}

void Playthrough::KeepScreenshot(const std::string& label, const Image& shot) {
  char number[16];
  // The counter is raised before use, so the first kept file is 01-<label>.bmp; %02d pads numbers
  // below 10.
  std::snprintf(number, sizeof number, "%02d-", ++step);
  SaveBmp(shot, Out(number + label + ".bmp"));
}

bool Playthrough::ExpectScreen(const std::string& label,
                               const std::function<ScreenReport(const Image&)>& check,
                               double seconds) {
  Image shot;
  const ScreenReport report = WaitForScreen(*x, check, seconds, &shot);
  const char* keep = std::getenv("BRINEBASH_PLAYTHROUGH_SHOTS");
  // A screenshot is kept on failure, or for every check when the variable is exactly "1".
  if (!report.Ok() || (keep && std::string(keep) == "1")) KeepScreenshot(label, shot);
  EXPECT_TRUE(report.Ok()) << "screen \"" << label << "\" not seen within " << seconds
                           << " s (screenshot kept in " << out << "):\n"
                           << report.Describe();
  return report.Ok();
}

bool Playthrough::SelectMenuItem(int from, int to) {
  // Walks one item at a time towards `to`, e.g. from 0 to 2: Down, wait for item 1, Down, wait for
  // item 2. When from equals to, nothing is pressed and the result is true.
  for (int item = from; item != to;) {
    item += to > item ? 1 : -1;
    x->Tap(to > from ? XK_Down : XK_Up);
    const int expected = item;
    if (!ExpectScreen("menu-item-" + std::to_string(item),
                      [&](const Image& s) { return TitleMenuScreen(s, *pictures, expected); })) {
      return false;
    }
  }
  return true;
}

void Playthrough::ExpectCleanExit(GameRun& game, double seconds) {
  const auto status = game.Process().WaitFor(seconds);
  // ASSERT leaves only this function; the exit-code and sanitizer checks are skipped when the game
  // is still running.
  ASSERT_TRUE(status.has_value()) << "the game did not end within " << seconds << " s";
  // Passes only on a normal exit with code 0; a death by signal fails.
  EXPECT_TRUE(status->exited && status->code == 0)
      << "the game ended with " << status->Describe() << "; its errors:\n" << game.ErrorOutput();
  // An empty string means the game left no sanitizer report.
  EXPECT_EQ(game.SanitizerReport(), "") << "sanitizer report from the game";
}
