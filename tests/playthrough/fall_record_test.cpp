// The game's end is kept at the fall: the real program's start-up and main
// loop in this process (see in_process/), a scripted player who sends a
// boarder overboard and walks off the deck, and a score server on loopback.
// Held at the update of the fall, before the death circle has closed, the
// best-score file, the profile with its counts, the "last" and "best"
// replays and the submission are all there already. The program then ends
// in that gap, one way per test (the window closed, SIGTERM, or Escape
// from the game-over screen before its count-up has ended and Quit from the
// menu), and everything stays as the fall left it. One game per process:
// the program's state is the process's.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/engine_screen.h"
#include "persistence/loopback_server.h"
#include "persistence/player_files.h"
#include "playthrough/in_process/in_process_game.h"
#include "playthrough/support/close_window.h"
#include "playthrough/support/files.h"
#include "playthrough/support/game_run.h"
#include "playthrough/support/process.h"
#include "replay/replay_format.h"
#include "support/scripted_player.h"

namespace {

using namespace std::chrono_literals;

constexpr uint32_t kSeed = 20240607;
constexpr int kMostGames = 4;
const std::string kName = "Fall";

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// Submissions are "ok", rank queries "50"; there are no tickets.
LoopbackReply Answer(const std::string& line) {
  if (Contains(line, "/api/v1/tickets")) return LoopbackReply{"no tickets here\n", 404};
  if (Contains(line, "getrank")) return LoopbackReply{"50"};
  return LoopbackReply{"ok"};
}

std::vector<std::string> Submissions(const LoopbackServer& server) {
  std::vector<std::string> lines;
  for (const std::string& line : server.RequestLines())
    if (Contains(line, "hscore_submit")) lines.push_back(line);
  return lines;
}

// What the game left on disk: the files the fall must have written.
struct Kept {
  std::optional<std::string> best, profile, lastReplay, bestReplay;

  explicit Kept(const std::string& data) {
    best = ReadFileBytes(BestScorePath(data));
    profile = ReadFileBytes(ProfilePath(data));
    lastReplay = ReadFileBytes(data + "/Brinebash/replays/last");
    bestReplay = ReadFileBytes(data + "/Brinebash/replays/best");
  }
  bool operator==(const Kept&) const = default;
};

// Everything of the game that ended with `score` and these counts is kept.
void ExpectKept(const Kept& kept, int score, const Profile& counts) {
  ASSERT_TRUE(kept.best.has_value()) << "no best-score file";
  EXPECT_EQ(DecodeBestScore(*kept.best), std::optional<int32_t>(score));
  ASSERT_TRUE(kept.profile.has_value()) << "no profile";
  EXPECT_EQ(Printable(*kept.profile), Printable(ProfileBytes(counts)));
  ASSERT_TRUE(kept.lastReplay.has_value()) << "no last replay";
  EXPECT_EQ(kept.bestReplay, kept.lastReplay) << "the best replay is not the game's";
  std::string problem;
  const std::optional<Replay> replay = DecodeReplay(*kept.lastReplay, problem);
  ASSERT_TRUE(replay) << problem;
  EXPECT_EQ(replay->header.finalScore, score);
}

enum class Ending { WindowClosed, Sigterm, EscapeThenQuit };

void PlayToAFallAndEnd(Ending ending, const char* name) {
  const std::string folder = std::string(PLAYTHROUGH_OUT_DIR) + "/fall-record-" + name;
  ASSERT_TRUE(MakeFreshFolder(folder));
  const std::string data = folder + "/data";
  ASSERT_TRUE(MakeFolder(data));
  LoopbackServer server(Answer);
  InProcessGame game(folder + "/xvfb.log", data, server.Address(), kSeed);
  ASSERT_TRUE(game.Started()) << game.Problem();
  EngineScreen& screen = game.Screen();

  ASSERT_TRUE(game.IterateUntil([&] { return screen.state == NameEntry; }, 30));
  game.Type(kName);
  game.Tap(SDLK_RETURN);
  ASSERT_EQ(screen.state, TitleMenu);
  game.Run(1.2);
  game.Tap(SDLK_RETURN);
  ASSERT_TRUE(game.IterateUntil([&] { return screen.state == Playing; }, 30));
  game.DrawEvery(4);

  // Games until one ends with a boarder overboard; one that falls with 0
  // is followed by the next after the same game time.
  int score = 0;
  for (int round = 0; round < kMostGames && score == 0; ++round) {
    const double start = game.GameSeconds();
    while (!screen.match.player.fallen && game.GameSeconds() - start < 300) {
      const StepInput m = ScriptedPlayerMove(screen, screen.match.score >= 1);
      game.HoldWasd(m.w, m.a, m.s, m.d);
      game.MovePointer(m.mouseX, m.mouseY);
      if (m.click) game.Click();
      ASSERT_TRUE(game.Iterate());
    }
    ASSERT_TRUE(screen.match.player.fallen) << "no fall after 300 s of play";
    game.HoldWasd(false, false, false, false);
    score = screen.match.score;
    std::printf("game %d: score %d\n", round + 1, score);
    if (score > 0) break;
    ASSERT_TRUE(game.Run(4.0));
    game.Tap(SDLK_RETURN);
    ASSERT_EQ(screen.state, Playing);
  }
  ASSERT_GT(score, 0) << "the scripted player sent no boarder overboard in " << kMostGames << " games";

  // Held at the update of the fall: the circle has not closed, no count-up
  // has begun, and the game is kept.
  ASSERT_EQ(screen.state, GameOver);
  ASSERT_FALSE(screen.match.circle.AtRest());
  const Profile counts{screen.files.profile.kills[0], screen.files.profile.kills[1], kName};
  const Kept atFall(data);
  ExpectKept(atFall, score, counts);
  ASSERT_TRUE(WaitUntil([&] { return Submissions(server).size() == 1; }, 30s)) << "the score was not submitted";
  EXPECT_EQ(QueryParameter(Submissions(server)[0], "s"), std::to_string(score));
  EXPECT_EQ(QueryParameter(Submissions(server)[0], "n"), kName);

  switch (ending) {
    case Ending::WindowClosed:
    case Ending::Sigterm: {
      if (ending == Ending::WindowClosed) {
        ASSERT_TRUE(CloseGameWindowOn(std::getenv("DISPLAY"))) << "no display or no game window";
      } else {
        // SDL turns the signal into its quit event, as in the program.
        struct sigaction installed {};
        ASSERT_EQ(sigaction(SIGTERM, nullptr, &installed), 0);
        ASSERT_NE(installed.sa_handler, SIG_DFL) << "SIGTERM would end the test process";
        ASSERT_EQ(raise(SIGTERM), 0);
      }
      // The quit waits in SDL's queue; the next iteration takes it and ends.
      const double end = NowSeconds() + 30;
      SDL_Event quit;
      while (SDL_PumpEvents(), SDL_PeepEvents(&quit, 1, SDL_PEEKEVENT, SDL_QUITMASK) == 0 &&
                                   NowSeconds() < end)
        SleepSeconds(0.01);
      EXPECT_FALSE(game.Iterate()) << "the loop did not end on the quit";
      EXPECT_FALSE(screen.match.circle.AtRest());
      break;
    }
    case Ending::EscapeThenQuit: {
      // The game-over screen shows once the circle has closed; Escape leaves
      // it before its count-up has ended, and Escape on the menu quits.
      ASSERT_TRUE(game.IterateUntil([&] { return screen.match.circle.AtRest(); }, 60));
      ASSERT_TRUE(game.Iterate());
      ASSERT_EQ(screen.state, GameOver);
      ASSERT_LT(screen.gameOver.shownScore, float(score)) << "the count-up has ended already";
      game.Tap(SDLK_ESCAPE);
      ASSERT_EQ(screen.state, TitleMenu);
      game.Run(0.1);
      game.KeyDown(SDLK_ESCAPE);
      EXPECT_FALSE(game.Iterate()) << "Escape on the menu did not quit";
      break;
    }
  }

  // Nothing was lost, nothing written twice; the score went up once.
  game.ShutDown();
  const Kept atEnd(data);
  EXPECT_EQ(atEnd, atFall);
  ExpectKept(atEnd, score, counts);
  EXPECT_EQ(Submissions(server).size(), 1u);
}

TEST(FallRecord, WindowClosedBeforeTheCircleHasClosedLosesNothing) {
  PlayToAFallAndEnd(Ending::WindowClosed, "window-closed");
}

TEST(FallRecord, SigtermBeforeTheCircleHasClosedLosesNothing) { PlayToAFallAndEnd(Ending::Sigterm, "sigterm"); }

TEST(FallRecord, EscapeThenQuitBeforeTheCountUpHasEndedLosesNothing) {
  PlayToAFallAndEnd(Ending::EscapeThenQuit, "escape-then-quit");
}

}  // namespace
