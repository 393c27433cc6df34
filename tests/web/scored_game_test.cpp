// A game played live in the page, as a person plays it: a player that sees
// only the screen walks, aims and shoves until it has sent a boarder
// overboard, then walks over the side. The page uploads the game on the
// ticket it fetched at Play; the real brinebash-scored replays it and ranks
// it on its board. Screenshots go to build/test/screenshots/web-bot-*, with each
// game's last looks and a log of what the player did.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <fstream>
#include <optional>
#include <string>

#include "playthrough/support/image.h"
#include "playthrough/support/screens.h"
#include "web/board_games.h"
#include "web/deck_player.h"
#include "web/devtools_browser.h"
#include "web/page_screens.h"

namespace {

using Clock = std::chrono::steady_clock;

// Games the player may need: a captain first, or an unlucky boarding, can
// end a game before it scores.
constexpr int kGames = 6;
// A game is over well within this, scored or not: a player who stands
// still is shoved off within seconds.
constexpr auto kGameTime = std::chrono::seconds(150);
// The player looks at frames of the page at full size: the browser sends
// JPEG, which blurs colours over 2 x 2 pixels, too much for the figures at
// half size.
constexpr int kFrameScale = 1;
// The last looks of each game kept as pictures (the last lines of the
// game's log say what the player did on each).
constexpr size_t kTrail = 40;
// Points the player may make before it sees one.
constexpr int kMostPoints = 3;

class ScoredGame : public ::testing::Test, protected ServedPlayPage {
 protected:
  void SetUp() override {
    Serve();
    ASSERT_TRUE(pictures.missing.empty());
  }

  // One game, from Play chosen to its game-over screen: the player plays
  // until the deck shows a point, then walks over the side. The score the
  // game-over screen counts up to, or nothing when the game never ended.
  std::optional<int> PlayOneGame(int game, int best) {
    const GamePictures& p = pictures;
    DeckPlayer player(*browser);
    browser->WaitForInput(false);
    const std::string lastShot = shots + "/web-bot-deck-" + std::to_string(game) + ".png";
    const auto start = Clock::now(), deadline = start + kGameTime;
    auto playerSeen = start, fullLook = start;
    int score = 0, looks = 0;
    bool seenOnce = false;
    // The frames the player acted on lately, with what it did, kept for a
    // look at how a game was lost; every decision goes to the game's log.
    std::deque<std::string> trail;
    std::ofstream log(shots + "/web-bot-game-" + std::to_string(game) + ".txt");
    while (Clock::now() < deadline) {
      std::string jpeg = browser->NextFrame(5000);
      const Image frame = DecodePicture(jpeg);
      if (frame.Empty()) continue;
      ++looks;
      const DeckPlayer::Seen seen = player.Step(frame, kFrameScale, browser->FrameAge());
      const auto now = Clock::now();
      log << std::chrono::duration<double>(now - start).count() << " " << player.Decision() << "\n";
      trail.push_back(std::move(jpeg));
      if (trail.size() > kTrail) trail.pop_front();
      if (seen != DeckPlayer::Seen::kNoPlayer) {
        playerSeen = now;
        seenOnce = true;
      }
      // The score and the game-over screen are read on a whole screenshot,
      // which takes longer and holds up the frames: when a boarder may have
      // gone over, and when the player's figure is gone after it was seen
      // (not while the opening circle still hides it).
      const bool away = now - playerSeen > std::chrono::seconds(seenOnce ? 2 : 20);
      if (seen == DeckPlayer::Seen::kOverboard || (away && now - fullLook > std::chrono::milliseconds(1500))) {
        fullLook = now;
        const std::string png = browser->ScreenshotPng();
        const Image shot = DecodePicture(png);
        if (shot.Empty()) continue;
        std::ofstream(lastShot, std::ios::binary) << png;
        // A point or two may come between two looks, and the game may be
        // over already.
        for (int points = 1; points <= kMostPoints && !score; ++points) {
          const bool over = away && GameOverScreen(shot, p, points, std::max(best, points), points > best,
                                                   std::nullopt).Ok();
          if (over || DeckScreen(shot, p, points).Ok()) score = points;
        }
        if (score || (away && GameOverScreen(shot, p, 0, best, false, std::nullopt).Ok())) break;
      }
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    for (size_t i = 0; i < trail.size(); ++i) {
      char name[64];
      std::snprintf(name, sizeof name, "/web-bot-game-%d-look-%02zu.jpg", game, i);
      std::ofstream(shots + name, std::ios::binary) << trail[i];
    }
    std::printf("game %d: %s after %.1f s, %d looks (%.0f ms a look)\n", game,
                score ? "scored" : "no score", seconds, looks, looks ? 1000 * seconds / looks : 0.0);
    if (score) player.WalkOff();
    browser->WaitForInput(true);
    const bool over = Expect("web-bot-game-over-" + std::to_string(game), [&](const Image& s) {
      return GameOverScreen(s, p, score, std::max(best, score), score > best, std::nullopt);
    });
    player.LetGo();
    if (!over) return std::nullopt;
    return score;
  }

  GamePictures pictures{BRINEBASH_SOURCE_DIR};
};

// Not yet reliable enough for every run: at load 8 to 10 the player sees a
// frame every half second and scores in about one game of three, so six
// games are all lost about one run in ten, and more often on a slower
// machine (it acts on what it sees in time); run it by hand with
// --gtest_also_run_disabled_tests.
TEST_F(ScoredGame, DISABLED_AGamePlayedInThePageIsVerifiedAndRankedOnTheBoard) {
  if (!OpenBrowser(1024, 768)) GTEST_SKIP() << "no headless chromium: " << browser->Problem();
  const GamePictures& p = pictures;
  ASSERT_NO_FATAL_FAILURE(OpenPage());
  ASSERT_NO_FATAL_FAILURE(LiftCover());
  ASSERT_TRUE(browser->StartScreencast(1024 / kFrameScale, 768 / kFrameScale)) << browser->Problem();
  ASSERT_TRUE(Expect("web-bot-name-prompt", [&](const Image& s) { return NamePromptScreen(s, p, ""); }));
  TypeLetters(*browser, "Bot");
  browser->PressKey("Enter", "Enter", 13, "\r");
  ASSERT_TRUE(Expect("web-bot-menu", [&](const Image& s) { return TitleMenuScreen(s, p, 0); }));

  int score = 0, games = 0;
  while (score == 0 && games < kGames) {
    browser->PressKey("Enter", "Enter", 13, "\r");  // Play, which asks the server for a ticket
    const std::optional<int> ended = PlayOneGame(++games, 0);
    ASSERT_TRUE(ended.has_value()) << "game " << games << " never ended\nconsole:\n" << browser->ConsoleText();
    score = *ended;
    if (score == 0) {
      browser->PressKey("Escape", "Escape", 27);
      ASSERT_TRUE(Expect("web-bot-menu", [&](const Image& s) { return TitleMenuScreen(s, p, 0); }));
    }
  }
  ASSERT_GE(score, 1) << "no score in " << games << " games";
  std::printf("scored %d in game %d of at most %d\n", score, games, kGames);

  // The page uploads the game at its end; the server replays it before it
  // lists it.
  const std::string notice = "document.getElementById('notice').textContent";
  const nlohmann::json entry = WaitForBoardEntry(port, "Bot");
  ASSERT_FALSE(entry.is_null()) << "the game never reached the board; the page says: " << browser->Evaluate(notice)
                                << "\nconsole:\n" << browser->ConsoleText();
  EXPECT_EQ(entry.value("score", -1), score);
  EXPECT_EQ(browser->Evaluate(notice), "");
}

}  // namespace
