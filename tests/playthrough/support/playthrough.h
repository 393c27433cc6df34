#pragma once
// The fixture of the out-of-process play-throughs: a fresh output folder in
// the build tree (build/.../tests/playthrough/out/<test>), a private Xvfb,
// real X input, the game's pictures for the screen checks, and helpers that
// start the score server and the game.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "playthrough/support/files.h"
#include "playthrough/support/game_run.h"
#include "playthrough/support/image.h"
#include "playthrough/support/score_server.h"
#include "playthrough/support/screens.h"
#include "playthrough/support/x_session.h"
#include "playthrough/support/xvfb.h"

class Playthrough : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A path in this test's output folder.
  std::string Out(const std::string& name) const { return out + "/" + name; }

  std::unique_ptr<GameRun> StartGame(const std::string& dataHome, const std::string& serverUrl,
                                     const std::string& label);
  // The same for a run set up by the caller (another program, folder or
  // arguments); the display is filled in.
  std::unique_ptr<GameRun> StartGame(GameRunOptions options);

  // How long a screen a player waits for may take to show. The sanitized
  // game on software GL, on a shared machine at a load of 20, takes many
  // seconds for what takes one when idle (a fade, the first frame with new
  // pictures); a wait that passes ends at once, so only a failure waits
  // this long.
  static constexpr double kScreenSeconds = 60;

  // Waits up to `seconds` for the screen to pass `check`. A failed wait fails
  // the test with the check's findings and keeps the screenshot as
  // out/<step>-<label>.bmp; with BRINEBASH_PLAYTHROUGH_SHOTS=1 in the
  // environment every checked screen is kept.
  bool ExpectScreen(const std::string& label, const std::function<ScreenReport(const Image&)>& check,
                    double seconds = kScreenSeconds);
  // Moves the title menu's selection from item `from` to item `to` (0 Play
  // ... 3 Quit) one key press at a time, each seen on screen before the next:
  // presses that land in the same frame of the game count once.
  bool SelectMenuItem(int from, int to);

  // Keeps the current screen as out/<step>-<label>.bmp.
  void KeepScreenshot(const std::string& label, const Image& shot);

  // Waits for the game to end by itself; fails the test when it does not, or
  // when it ends other than with status 0 or with a sanitizer report.
  void ExpectCleanExit(GameRun& game, double seconds);

  std::string out;
  std::unique_ptr<PrivateXServer> xServer;
  std::unique_ptr<XSession> x;
  std::unique_ptr<GamePictures> pictures;
  int step = 0;
};
