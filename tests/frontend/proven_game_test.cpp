// A game played from the title menu with a score server that gives tickets:
// the ticket, when it came in time, starts the game and goes up with its
// replay; without it the game plays as always and its score goes the old way.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "frontend/front_end_fixture.h"
#include "frontend/title_menu.h"
#include "game/engine_screen.h"
#include "match/match.h"
#include "persistence/game_ticket.h"
#include "persistence/player_files.h"
#include "persistence/loopback_server.h"
#include "persistence/score_client.h"
#include "persistence/recorder.h"
#include "replay/replay_format.h"
#include "shell/keys.h"
#include "support/game_fixture.h"

namespace {

using namespace std::chrono_literals;

const std::string kToken = "1.0123456789abcdef0123456789abcdef.00000000000abcde.1766000000." +
                           std::string(64, 'c');
constexpr uint64_t kTicketState = 0xabcde;

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

class ProvenGameTest : public FrontEndTest {
 protected:
  void TearDown() override {
    server.reset();
    EXPECT_TRUE(WaitUntil([] { return SubmissionsUnderWay() == 0 && !TicketRequestUnderWay(); }, 10s));
    FrontEndTest::TearDown();
  }

  // The server answers tickets as given, uploads "verified" with the rank
  // answer 37, rank queries 50 and submissions "ok".
  void Serve(LoopbackReply ticketAnswer) {
    server = std::make_unique<LoopbackServer>([ticketAnswer](const std::string& line) {
      if (Contains(line, "/api/v1/tickets")) return ticketAnswer;
      if (Contains(line, "/api/v1/games")) return LoopbackReply{"verified 9 37\n"};
      if (Contains(line, "getrank")) return LoopbackReply{"50"};
      return LoopbackReply{"ok"};
    });
    SetEnv("BRINEBASH_SCORE_SERVER", server->Address().c_str());
  }

  // Play is chosen; the ticket's request arrives at the server.
  void ChoosePlay() {
    FinishMenuFadeIn();
    Frame({kKeyReturn});
    ASSERT_TRUE(GameMenu().fadingOut);
    ASSERT_TRUE(WaitUntil([&] { return RequestsFor("/api/v1/tickets") == 1; }, 5s));
  }

  // The menu fades, the game starts, and the player falls with 9 kills; the
  // game-over screen is left at once, which records the game. Steps of whole
  // milliseconds, as the game's clock gives, so that the game is replayable.
  Replay PlayToTheFallAndLeave() {
    for (int i = 0; i < 100 && screen->state != Playing; ++i) Frame({}, false, 0.016);
    EXPECT_EQ(screen->state, Playing);
    OpenDeathCircleNow();
    screen->match.score = 9;
    PutPlayerAboutToSink();
    Frame({}, false, 0.016);
    EXPECT_EQ(screen->state, GameOver);
    std::string problem;
    std::optional<Replay> replay = DecodeReplay(screen->recorder.LastGameReplay(), problem);
    EXPECT_TRUE(replay) << problem;
    CloseCircleAfterFall();
    Frame({kKeyEscape});
    return replay.value_or(Replay{});
  }

  size_t RequestsFor(const char* path) const {
    size_t n = 0;
    for (const std::string& line : server->RequestLines()) n += Contains(line, path);
    return n;
  }

  std::unique_ptr<LoopbackServer> server;
};

TEST_F(ProvenGameTest, ATicketInTimeStartsTheGameAndGoesUpWithItsReplay) {
  Serve(LoopbackReply{kToken + "\n"});
  screen->files.profile.SetName("Gull Ray");
  ChoosePlay();
  ASSERT_TRUE(WaitUntil(TicketHeld, 5s));
  Replay replay = PlayToTheFallAndLeave();
  EXPECT_EQ(replay.header.generatorState, kTicketState);
  EXPECT_EQ(screen->recorder.LastGameTicket(), kToken);

  ASSERT_TRUE(WaitUntil([&] { return RequestsFor("/api/v1/games") == 1; }, 5s));
  for (const LoopbackRequest& request : server->Requests()) {
    if (!Contains(request.line, "/api/v1/games")) continue;
    EXPECT_EQ(QueryParameter(request.line, "t"), kToken);
    EXPECT_EQ(QueryParameter(request.line, "n"), "Gull Ray");
    EXPECT_EQ(request.body, screen->recorder.LastGameReplay());
  }
  // The upload's rank answers the rank query of the new best, and the best
  // is noted as verified.
  ASSERT_TRUE(WaitUntil([] { return SubmissionsUnderWay() == 0; }, 5s));
  ASSERT_TRUE(WaitForRankAnswer());
  EXPECT_EQ(screen->files.best.value, 9);
  EXPECT_EQ(rankPercent.load(), 63);
  EXPECT_TRUE(screen->files.best.Verified());
  // Sent by upload only, never also the old way.
  EXPECT_EQ(RequestsFor("hscore_submit"), 0u);
}

TEST_F(ProvenGameTest, WithoutATicketInTimeTheGamePlaysAsAlwaysAndGoesTheOldWay) {
  LoopbackReply late{kToken + "\n"};
  late.holdUntilRelease = true;
  const struct {
    const char* what;
    LoopbackReply ticketAnswer;
  } cases[] = {
      {"the ticket comes late", late},
      {"no ticket now", LoopbackReply{"refused: busy\n", 503}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ResetScoreClient();
    ResetGameModules();
    SetGameState(*screen, TitleMenu);
    EnterTitleMenu(GameMenu(), GameShade());
    Serve(c.ticketAnswer);
    ChoosePlay();
    Replay replay = PlayToTheFallAndLeave();
    EXPECT_NE(replay.header.generatorState, kTicketState);
    EXPECT_EQ(screen->recorder.LastGameTicket(), "");

    ASSERT_TRUE(WaitUntil([&] { return RequestsFor("hscore_submit") == 1; }, 5s));
    ASSERT_TRUE(WaitUntil([] { return SubmissionsUnderWay() == 0; }, 5s));
    EXPECT_EQ(RequestsFor("/api/v1/games"), 0u);
    EXPECT_FALSE(screen->files.best.Verified());

    // A ticket that comes after all waits for the next game.
    server->Release();
    if (c.ticketAnswer.holdUntilRelease) {
      EXPECT_TRUE(WaitUntil(TicketHeld, 5s));
    }
    server.reset();
  }
}

}  // namespace
