// Watching a game again, in process (like the scoring play-through): a
// scripted game is played from the title menu with frames taken at fixed
// updates; its score becomes the best, the statistics page offers the game,
// R plays it back, and the frames at the same updates must match the ones
// seen while playing. Then it is watched like a video: paused, sped up,
// seeked back and forth (each landing on the state the recording reaches
// there) and back to the start, where the frames match again above the bar.
// Escape then ends watching, the menu comes back, and the player's files
// are as the game left them.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <map>

#include "match/player.h"
#include "frontend/game_over.h"
#include "frontend/title_menu.h"
#include "game/engine_screen.h"
#include "persistence/player_files.h"
#include "persistence/score_client.h"
#include "playthrough/in_process/in_process_game.h"
#include "playthrough/support/files.h"
#include "playthrough/support/game_run.h"
#include "playthrough/support/score_server.h"
#include "playthrough/support/screens.h"
#include "game/watch.h"
#include "persistence/recorder.h"
#include "render/texture.h"
#include "replay/game_checksum.h"
#include "replay/playback.h"
#include "support/scripted_player.h"

namespace {

constexpr uint32_t kSeed = 7;
// Updates of the game (counted from its start) at which frames are compared:
// the opening circle, play, and later play.
const std::vector<uint64_t> kShotUpdates = {40, 150, 400, 700};

std::string Folder() { return std::string(PLAYTHROUGH_OUT_DIR) + "/replay-run"; }

// The bar of watching covers the rows from here down.
constexpr int kWatchBarTop = 716;

TEST(Replay, AWatchedGameLooksAsItWasPlayedAndEscapeEndsIt) {
  ASSERT_TRUE(MakeFreshFolder(Folder()));
  const std::string data = Folder() + "/data";
  ASSERT_TRUE(MakeFolder(data));
  ScoreServerRun server(Folder() + "/server");
  ASSERT_NE(server.Url(), "") << server.Problem();
  const GamePictures pictures(BRINEBASH_SOURCE_DIR);
  InProcessGame game(Folder() + "/xvfb.log", data, server.Url(), kSeed);
  ASSERT_TRUE(game.Started()) << game.Problem();

  // First start: a name, then Play.
  for (int i = 0; i < 200 && !(game.Screen().state == NameEntry); ++i) game.Iterate();
  ASSERT_EQ(game.Screen().state, NameEntry);
  game.Type("Replayer");
  game.Tap(SDLK_RETURN);
  game.Run(1.2);
  game.Tap(SDLK_RETURN);
  for (int i = 0; i < 200 && game.Screen().state != Playing; ++i) game.Iterate();
  ASSERT_EQ(game.Screen().state, Playing);
  ASSERT_TRUE(game.Screen().recorder.Recording());

  // Play until the fall, keeping the frames of the chosen updates.
  std::map<uint64_t, Image> played;
  game.DrawEvery(4);
  while (!game.Screen().match.player.fallen && game.Screen().recorder.Updates() < 20000) {
    const StepInput m = ScriptedPlayerMove(game.Screen(), game.Screen().match.score >= 1);
    game.HoldWasd(m.w, m.a, m.s, m.d);
    game.MovePointer(m.mouseX, m.mouseY);
    if (m.click) game.Click();
    const uint64_t next = game.Screen().recorder.Updates() + 1;
    const bool shot = std::find(kShotUpdates.begin(), kShotUpdates.end(), next) != kShotUpdates.end();
    ASSERT_TRUE(game.Iterate(shot));
    if (shot) played[next] = game.Frame();
  }
  ASSERT_TRUE(game.Screen().match.player.fallen);
  ASSERT_EQ(played.size(), kShotUpdates.size()) << "the game ended before the last frame";
  const int score = game.Screen().match.score;
  game.HoldWasd(false, false, false, false);
  // The game moves between the shots, so the comparison below can tell.
  EXPECT_GT(ShareDifferent(played[kShotUpdates[1]], played[kShotUpdates[2]]), 0.001);

  // The game-over screen records the score: the first game is the best.
  game.Run(5.0);
  ASSERT_EQ(game.Screen().state, GameOver);
  const auto bestScoreFile = ReadFileBytes(BestScorePath(data));
  const int pirates = game.Screen().files.profile.kills[0], captains = game.Screen().files.profile.kills[1];
  game.Tap(SDLK_ESCAPE);
  ASSERT_EQ(game.Screen().state, TitleMenu);
  game.Run(1.2);
  game.Tap(SDLK_DOWN);
  game.Tap(SDLK_DOWN);
  game.Tap(SDLK_RETURN);
  ASSERT_EQ(game.Screen().titleMenu.menuPage, 1);
  ASSERT_TRUE(game.Screen().titleMenu.bestReplay.has_value()) << "no best game to watch";
  EXPECT_EQ(game.Screen().titleMenu.bestReplay->header.finalScore, score);

  // R watches it; the frames at the same updates match.
  game.Tap(SDLK_r, 'r');
  ASSERT_TRUE(Watching(game.Screen()));
  ASSERT_EQ(WatchedMatch(game.Screen()).phase, MatchPhase::Playing);
  for (uint64_t update : kShotUpdates) {
    while (WatchedUpdates(game.Screen()) + 1 < update) ASSERT_TRUE(game.Iterate());
    ASSERT_TRUE(game.Iterate(true));
    ASSERT_EQ(WatchedUpdates(game.Screen()), update);
    // The bar shows for the first 2 s of watching: the rows under it are
    // compared once it has gone.
    const bool barGone = WatchedTimeMs(game.Screen()) > 2500;
    const double share = ShareDifferent(played[update], game.Frame(), 0, barGone ? 0 : kWatchBarTop);
    EXPECT_LT(share, 0.001) << "update " << update << ": " << share * 100 << "% of pixels differ";
    if (share >= 0.001) {
      SaveBmp(played[update], Folder() + "/played-" + std::to_string(update) + ".bmp");
      SaveBmp(game.Frame(), Folder() + "/watched-" + std::to_string(update) + ".bmp");
    }
  }

  // The recording stepped plainly: the checksum after every update.
  std::vector<uint64_t> checksums = {0};
  CheckReplay(*game.Screen().titleMenu.bestReplay, [&](const Match& m) { checksums.push_back(GameChecksum(m)); });
  auto onRecordedState = [&] {
    ASSERT_LT(WatchedUpdates(game.Screen()), checksums.size());
    if (WatchedUpdates(game.Screen()) > 0) {
      EXPECT_EQ(GameChecksum(WatchedMatch(game.Screen())), checksums[WatchedUpdates(game.Screen())]);
    }
  };

  // Space pauses: nothing moves, and 2 s without input hide the bar.
  game.Tap(SDLK_SPACE, ' ');
  ASSERT_TRUE(WatchPaused(game.Screen()));
  const uint64_t pausedAt = WatchedUpdates(game.Screen());
  const Image withBar = game.NextFrame();
  game.Run(2.5);
  EXPECT_EQ(WatchedUpdates(game.Screen()), pausedAt);
  const Image withoutBar = game.NextFrame();
  EXPECT_LT(ShareDifferent(withBar, withoutBar, 0, kWatchBarTop), 0.001);
  EXPECT_GT(ShareDifferent(withBar, withoutBar, kWatchBarTop + 8, 760), 0.3) << "no bar shown";

  // Paused, Left seeks exactly ten seconds back, Right ten on, from every
  // place landing on the state the recording reaches there.
  const uint64_t before = WatchedTimeMs(game.Screen());
  ASSERT_GT(before, 10'000u);
  for (int64_t step : {-10'000, 10'000, -10'000}) {
    const uint64_t from = WatchedTimeMs(game.Screen());
    game.Tap(step < 0 ? SDLK_LEFT : SDLK_RIGHT);
    const uint64_t target = uint64_t(int64_t(from) + step);
    EXPECT_LE(WatchedTimeMs(game.Screen()), target);
    EXPECT_GT(WatchedTimeMs(game.Screen()) + 20, target);
    onRecordedState();
  }

  // Space resumes, ] ] is 4x: a second of frames runs four of the game.
  game.Tap(SDLK_SPACE, ' ');
  game.Tap(SDLK_RIGHTBRACKET, ']');
  game.Tap(SDLK_RIGHTBRACKET, ']');
  ASSERT_EQ(WatchSpeedQuarters(game.Screen()), 16);
  const uint64_t fastFrom = WatchedTimeMs(game.Screen());
  game.Run(1.0);
  EXPECT_NEAR(double(WatchedTimeMs(game.Screen()) - fastFrom), 4.0 * 16.0 * 63.0, 4.0 * 17.0);
  onRecordedState();

  // Home goes back to the start; at 1x again the frames match the played
  // ones above the bar.
  game.Tap(SDLK_LEFTBRACKET, '[');
  game.Tap(SDLK_LEFTBRACKET, '[');
  ASSERT_EQ(WatchSpeedQuarters(game.Screen()), 4);
  game.KeyDown(SDLK_HOME);
  ASSERT_TRUE(game.Iterate());
  game.KeyUp(SDLK_HOME);
  EXPECT_LE(WatchedUpdates(game.Screen()), 1u);
  const uint64_t again = kShotUpdates[0];
  while (WatchedUpdates(game.Screen()) + 1 < again) ASSERT_TRUE(game.Iterate());
  ASSERT_TRUE(game.Iterate(true));
  ASSERT_EQ(WatchedUpdates(game.Screen()), again);
  EXPECT_LT(ShareDifferent(played[again], game.Frame(), 0, kWatchBarTop), 0.001);
  EXPECT_GT(ShareDifferent(played[again], game.Frame(), kWatchBarTop + 8, 760), 0.3);

  // Escape ends watching: the menu again, and nothing of the player's changed.
  game.Tap(SDLK_ESCAPE);
  EXPECT_FALSE(Watching(game.Screen()));
  EXPECT_EQ(game.Screen().state, TitleMenu);
  game.Run(1.2);
  {
    const ScreenReport menu = TitleMenuScreen(game.NextFrame(), pictures, 0);
    EXPECT_TRUE(menu.Ok()) << menu.Describe();
  }
  EXPECT_EQ(game.Screen().files.profile.kills[0], pirates);
  EXPECT_EQ(game.Screen().files.profile.kills[1], captains);
  EXPECT_EQ(ReadFileBytes(BestScorePath(data)), bestScoreFile);
  game.Tap(SDLK_ESCAPE);
  EXPECT_FALSE(game.Iterate());

  // Shutting down gives back every texture the screen made, while the
  // window and its GL context still stand.
  EXPECT_GT(LiveGlTextureCount(), 0);
  game.ShutDown();
  EXPECT_EQ(LiveGlTextureCount(), 0);
}

}  // namespace
