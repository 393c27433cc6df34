// The world's best games against the real brinebash-scored: verified games
// put on the server, the page opened from the statistics page, the top game
// downloaded and watched (paused, sought, sped up), Escape back to the page
// and the statistics page; then a damaged replay and the server gone, each
// said in one line while the game goes on.

#include <X11/keysym.h>

#include <ctime>
#include <filesystem>

#include "playthrough/support/playthrough.h"
#include "playthrough/support/world_best_screen.h"
#include "server/made_games.h"
#include "server/score_store.h"

namespace {

using WorldBest = Playthrough;

constexpr Rgba8 kCream{245, 230, 194, 255};

std::string Clock(uint64_t ms) {
  const uint64_t s = ms / 1000;
  return std::to_string(s / 60) + (s % 60 < 10 ? ":0" : ":") + std::to_string(s % 60);
}

// The bar while watching (its panel is translucent): the time and the speed
// (or "Paused").
ScreenReport WatchingScreen(const Image& shot, const Image& bar, const GamePictures& p,
                            const std::string& time, const std::string& speed) {
  ScreenReport report{"watching", {}};
  const double middle = 716 + bar.height / 2.0;
  if (!time.empty()) {
    const Image text = RenderText(p.fontPath, 18, time, kCream);
    Look(report, "time \"" + time + "\"", shot, text, TopLeft(512 - bar.width / 2.0 + 22, middle - text.height / 2.0));
  }
  const Image text = RenderText(p.fontPath, 18, speed, kCream);
  Look(report, "speed \"" + speed + "\"", shot, text, TopLeft(692, middle - text.height / 2.0));
  return report;
}

TEST_F(WorldBest, WatchTheTopGameFromTheStatisticsPage) {
  const GamePictures& p = *pictures;
  const Image bar = LoadPicture(p.resourceFolder + "/watch/bar.png");
  ASSERT_FALSE(bar.Empty());

  // Two verified games on the server: the top one replays (86 s of game
  // time, mostly spent reading the tutorial), the second's replay is damaged.
  const std::string name = "Ann & Bo";
  const MadeGame top = MakeGame(0x2468ace, 80000, 3000);
  ASSERT_TRUE(MakeFolder(Out("server")));
  {
    std::unique_ptr<ScoreStore> store = OpenScoreStore(Out("server/scores.db"));
    ASSERT_EQ(store->SubmitVerified("brinebash", VerifiedGame{name, 300, "t1", top.replay}),
              VerifiedOutcome::Stored);
    ASSERT_EQ(store->SubmitVerified("brinebash", VerifiedGame{"Broken", 250, "t2", top.replay.substr(0, 40)}),
              VerifiedOutcome::Stored);
    store->Close();
  }
  ScoreServerRun server(Out("server"));
  ASSERT_NE(server.Url(), "") << server.Problem();

  // The player is Ann & Bo: the top game is theirs and marked.
  const std::string data = Out("data");
  ASSERT_TRUE(MakeFolder(data + "/Brinebash"));
  ASSERT_TRUE(WriteFileBytes(ProfilePath(data), ProfileBytes(Profile{0, 0, name})));
  auto game = StartGame(data, server.Url(), "game");

  ASSERT_TRUE(ExpectScreen("menu", [&](const Image& s) { return TitleMenuScreen(s, p, 0); }));
  ASSERT_TRUE(SelectMenuItem(0, 2));
  x->Tap(XK_Return);
  ASSERT_TRUE(ExpectScreen(
      "stats", [&](const Image& s) { return StatsScreen(s, p, 0, 0, 0, name, std::nullopt); }));

  const std::vector<WorldBestRow> rows = {{name, 300, true}, {"Broken", 250, false}};
  x->Tap(XK_b);
  ASSERT_TRUE(ExpectScreen("world-best", [&](const Image& s) { return WorldBestScreen(s, p, rows, ""); }));

  // The top game: downloaded, then watched. Paused, back to the start and
  // sought by ten seconds each way, then resumed at twice the speed.
  const std::string length = " / " + Clock(top.gameMs);
  x->Tap(XK_Return);
  // The recorded game opens on the tutorial's first page.
  ASSERT_TRUE(ExpectScreen("watching", [&](const Image& s) { return TutorialScreen(s, p, 0); }));
  x->Tap(XK_space);
  x->Tap(XK_Home);
  EXPECT_TRUE(ExpectScreen("start", [&](const Image& s) { return WatchingScreen(s, bar, p, "0:00" + length, "Paused"); }));
  x->Tap(XK_Right);
  EXPECT_TRUE(ExpectScreen("seek-10", [&](const Image& s) { return WatchingScreen(s, bar, p, "0:10" + length, "Paused"); }));
  x->Tap(XK_Right);
  EXPECT_TRUE(ExpectScreen("seek-20", [&](const Image& s) { return WatchingScreen(s, bar, p, "0:20" + length, "Paused"); }));
  x->Tap(XK_Left);
  EXPECT_TRUE(ExpectScreen("back-10", [&](const Image& s) { return WatchingScreen(s, bar, p, "0:10" + length, "Paused"); }));
  x->Tap(XK_space);
  x->Tap(XK_bracketright);
  EXPECT_TRUE(ExpectScreen("faster", [&](const Image& s) { return WatchingScreen(s, bar, p, "", "2\xD7"); }));

  // Escape: the page again, as it was.
  x->Tap(XK_Escape);
  ASSERT_TRUE(ExpectScreen("page-again", [&](const Image& s) { return WorldBestScreen(s, p, rows, ""); }));
  namespace fs = std::filesystem;
  std::vector<fs::path> cached;
  for (const auto& file : fs::directory_iterator(data + "/brinebash/replays")) cached.push_back(file.path());
  ASSERT_EQ(cached.size(), 1u);
  EXPECT_EQ(ReadFileBytes(cached[0].string()), top.replay);

  // The damaged replay: one line, nothing cached, the page goes on.
  x->Tap(XK_Down);
  x->Tap(XK_Return);
  EXPECT_TRUE(ExpectScreen("damaged", [&](const Image& s) { return WorldBestScreen(s, p, rows, "That replay is damaged"); }));
  EXPECT_EQ(std::distance(fs::directory_iterator(data + "/brinebash/replays"), fs::directory_iterator()), 1);

  // Back to the statistics page; with the server gone, the page says so.
  x->Tap(XK_Escape);
  ASSERT_TRUE(ExpectScreen(
      "stats-again", [&](const Image& s) { return StatsScreen(s, p, 0, 0, 0, name, std::nullopt); }));
  server.Stop();
  x->Tap(XK_b);
  EXPECT_TRUE(ExpectScreen("server-gone", [&](const Image& s) {
    return WorldBestScreen(s, p, {}, "The score server cannot be reached");
  }));
  x->Tap(XK_Escape);
  ASSERT_TRUE(ExpectScreen(
      "stats-last", [&](const Image& s) { return StatsScreen(s, p, 0, 0, 0, name, std::nullopt); }));
  x->Tap(XK_Escape);
  ASSERT_TRUE(ExpectScreen("menu-last", [&](const Image& s) { return TitleMenuScreen(s, p, 2); }));
  x->Tap(XK_Escape);
  ExpectCleanExit(*game, 30);

  // Each failure said once on stderr.
  const std::string errors = game->ErrorOutput();
  auto count = [&](const std::string& text) {
    size_t n = 0;
    for (size_t at = errors.find(text); at != std::string::npos; at = errors.find(text, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("brinebash: the replay from"), 1u) << errors;
  EXPECT_EQ(count("brinebash: the best games from"), 1u) << errors;
}

}  // namespace
