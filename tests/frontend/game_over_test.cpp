// The game-over screen: the game recorded at the fall, the count-up and its
// end (the new best shown, the rank asked), the lines fading in, the badge
// and the rank line.

#include <gtest/gtest.h>

#include "match/match.h"
#include "support/game_fixture.h"

#include <cstdint>
#include <string>
#include <vector>

#include "frontend/front_end_fixture.h"
#include "frontend/game_over.h"
#include "frontend/number_text.h"
#include "frontend/rank_text.h"
#include "scene/death_circle_drawing.h"
#include "game/engine_screen.h"
#include "persistence/data_folder.h"
#include "persistence/player_files.h"
#include "persistence/loopback_server.h"
#include "persistence/replay_files.h"
#include "persistence/score_client.h"
#include "render/digits.h"
#include "render/sprite.h"
#include "render/text.h"
#include "render/texture.h"
#include "shell/input.h"
#include "shell/keys.h"

namespace {

using namespace std::chrono_literals;

TEST(NumberToTextTest, WritesEveryDigitWithoutLeadingZeros) {
  const struct {
    int32_t value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {9, "9"},
      {10, "10"},
      {100, "100"},
      {63, "63"},
      // Near powers of ten a single-precision log10 rounds up a digit.
      {99999999, "99999999"},
      {999999999, "999999999"},
      {1000000000, "1000000000"},
      {2147483647, "2147483647"},
  };
  for (const auto& c : cases) EXPECT_EQ(NumberToText(c.value), c.text) << c.value;
}

class GameOverTest : public FrontEndTest {
 protected:
  // The game has ended with the score, recorded as the fall records it, and
  // the death circle has closed.
  void EndGameWith(int32_t score) {
    StartOpenGame();
    screen->match.score = score;
    SetGameState(*screen, GameOver);
    BeginGameOver(GameOverScreen(), screen->match.score);
    RecordGameOver(GameOverScreen(), screen->files, screen->recorder);
    GameMatch().circle.closing = true;
    GameMatch().circle.scale = 0.0f;
  }

  // One update of the game-over screen without input.
  static void Step(double seconds) {
    BeginInputFrame();
    UpdateGameOver(GameOverScreen(), seconds, GameScreen().files);
  }

  static std::vector<DrawRecord> DrawScreen() {
    ClearRecordedDraws();
    StartDrawRecording();
    DrawGameOver(GameOverScreen());
    // The colour must be back to opaque white for whatever comes next.
    DrawSprite(GameScreen().blackTexture, 0, 0, 0, 0, 0);
    StopDrawRecording();
    std::vector<DrawRecord> draws = RecordedDraws();
    EXPECT_EQ(draws.back().alpha, 1.0f);
    draws.pop_back();
    return draws;
  }

  static uint32_t TextWidth(const std::string& text) {
    Texture* texture = RenderTextTexture(GameScreen().font, text.c_str(), {220, 220, 220, 220});
    uint32_t width = texture->width;
    DestroyTexture(texture);
    return width;
  }

  // The requests a server saw for one path ("submit" or "getrank").
  static size_t RequestsFor(const LoopbackServer& server, const char* path) {
    size_t n = 0;
    for (const std::string& line : server.RequestLines())
      if (line.find(path) != std::string::npos) ++n;
    return n;
  }

  // The submissions and rank queries a server saw, in order: every request
  // but the ticket the game-over screen asks for ahead of the next game.
  static std::vector<std::string> ScoreRequests(const LoopbackServer& server) {
    std::vector<std::string> lines;
    for (const std::string& line : server.RequestLines())
      if (line.find("/api/v1/tickets") == std::string::npos) lines.push_back(line);
    return lines;
  }
};

LoopbackReply AnswerRank37(const std::string&) { return LoopbackReply{"37"}; }

// The score is recorded and submitted before the count-up starts; the page
// shows the best before the game, without the badge, until the count-up ends.
TEST_F(GameOverTest, TheCountUpTakesScoreOverItsSpeedAndThenShowsTheRecordedBest) {
  const struct {
    int32_t score;
    float speed;
    double justBefore;  // seconds
  } cases[] = {
      {3, 15.0f, 0.19},      // small scores count at 15 a second
      {10, 15.0f, 0.65},     // 10 / 15 s
      {200, 40.0f, 4.99},    // 5 s
      {1000, 200.0f, 4.99},  // 5 s
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.score);
    LoopbackServer server(AnswerRank37);
    SetEnv("BRINEBASH_SCORE_SERVER", server.Address().c_str());
    screen->files.profile.SetName("Gull");
    screen->files.best = BestScore();
    ResetScoreClient();
    EndGameWith(c.score);
    EXPECT_EQ(GameOverScreen().countSpeed, c.speed);

    EXPECT_EQ(screen->files.best.value, c.score);
    ASSERT_TRUE(WaitUntil([&] { return RequestsFor(server, "hscore_submit") == 1; }, 5000ms));
    Step(c.justBefore);
    EXPECT_LT(GameOverScreen().shownScore, float(c.score));
    EXPECT_GT(GameOverScreen().shownScore, float(c.score) - c.speed * 0.02f);
    EXPECT_EQ(GameOverScreen().shownBest, 0);
    EXPECT_FALSE(GameOverScreen().newBest);
    EXPECT_FALSE(rankPending.load());
    EXPECT_EQ(RequestsFor(server, "hscore_getrank"), 0u);

    Step(0.02);
    EXPECT_EQ(GameOverScreen().shownScore, float(c.score));
    EXPECT_EQ(GameOverScreen().shownBest, c.score);
    EXPECT_TRUE(GameOverScreen().newBest);
    ASSERT_TRUE(WaitUntil([&] { return ScoreRequests(server).size() >= 2; }, 5000ms));
    EXPECT_EQ(RequestsFor(server, "hscore_submit"), 1u);
    ASSERT_EQ(RequestsFor(server, "hscore_getrank"), 1u);
    for (const std::string& line : ScoreRequests(server)) {
      if (line.find("getrank") != std::string::npos) {
        EXPECT_EQ(QueryParameter(line, "score"), std::to_string(c.score));
      } else {
        EXPECT_EQ(QueryParameter(line, "s"), std::to_string(c.score));
        EXPECT_EQ(QueryParameter(line, "n"), "Gull");
      }
    }
    ASSERT_TRUE(WaitForRankAnswer());
  }
}

// The update of the fall itself keeps the whole game, long before the circle
// has closed: the best score and its file, the submission, both replays and
// the counts. The page then counts up to what was kept, and submits nothing
// more.
TEST_F(GameOverTest, TheFallRecordsTheGameBeforeTheCircleCloses) {
  LoopbackServer server(AnswerRank37);
  SetEnv("BRINEBASH_SCORE_SERVER", server.Address().c_str());
  screen->files.profile.SetName("Gull");
  screen->files.best.value = 3;
  StartOpenGame();
  screen->match.score = 12;
  PutPlayerAboutToSink();
  Frame({}, false, 0.016);
  ASSERT_EQ(screen->state, GameOver);
  EXPECT_FALSE(GameMatch().circle.AtRest());

  EXPECT_EQ(screen->files.best.value, 12);
  EXPECT_EQ(ReadBytes(DataFile("hscore")), Le32(12));
  const std::string& replay = screen->recorder.LastGameReplay();
  ASSERT_FALSE(replay.empty());
  EXPECT_EQ(ReadBytes(ReplayPath(kLastReplay)), replay);
  EXPECT_EQ(ReadBytes(ReplayPath(kBestReplay)), replay);
  EXPECT_TRUE(ReadBytes(DataFile("profile")).has_value());
  ASSERT_TRUE(WaitUntil([&] { return RequestsFor(server, "hscore_submit") == 1; }, 5000ms));
  EXPECT_EQ(QueryParameter(ScoreRequests(server)[0], "s"), "12");
  EXPECT_EQ(GameOverScreen().shownBest, 3);
  EXPECT_FALSE(GameOverScreen().newBest);

  CloseCircleAfterFall();
  for (int i = 0; i < 120 && GameOverScreen().rankToAsk; ++i) Frame();
  EXPECT_EQ(GameOverScreen().shownScore, 12.0f);
  EXPECT_EQ(GameOverScreen().shownBest, 12);
  EXPECT_TRUE(GameOverScreen().newBest);
  ASSERT_TRUE(WaitForRankAnswer());
  EXPECT_EQ(RequestsFor(server, "hscore_submit"), 1u);
  EXPECT_EQ(RequestsFor(server, "hscore_getrank"), 1u);
}

TEST_F(GameOverTest, AStepLandingExactlyOnTheScoreEndsTheCountUp) {
  EndGameWith(45);
  Step(1.0);
  Step(1.0);
  EXPECT_EQ(GameOverScreen().shownScore, 30.0f);
  EXPECT_EQ(GameOverScreen().shownBest, 0);
  Step(1.0);
  EXPECT_EQ(GameOverScreen().shownScore, 45.0f);
  EXPECT_EQ(GameOverScreen().shownBest, 45);
  EXPECT_TRUE(GameOverScreen().newBest);
  EXPECT_TRUE(rankPending.load());
  EXPECT_FALSE(GameOverScreen().rankToAsk);
}

// An eager player leaves at the screen's first update; the game stays kept as
// the fall kept it, and its rank is asked for as the count-up's end would.
TEST_F(GameOverTest, LeavingBeforeTheCountUpEndsKeepsTheGameAndAsksTheRank) {
  LoopbackServer server(AnswerRank37);
  SetEnv("BRINEBASH_SCORE_SERVER", server.Address().c_str());
  screen->files.profile.SetName("Gull");
  const struct {
    const char* name;
    std::vector<int> keys;
    bool click;
    GameState after;
  } ways[] = {
      {"Escape", {kKeyEscape}, false, TitleMenu},
      {"Return", {kKeyReturn}, false, Playing},
      {"space", {kKeySpace}, false, Playing},
      {"click", {}, true, Playing},
  };
  const std::string staleBest = DataFolder() + "/replays/best";
  size_t requests = 0;
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    screen->files.best = BestScore();
    ResetScoreClient();
    screen->files.best.value = 20;
    // A best replay of an older game must not stay to claim this best.
    CreateFolders(DataFolder() + "/replays");
    WriteBytes(staleBest, "older game");
    EndGameWith(50);
    Frame(way.keys, way.click);
    EXPECT_EQ(screen->state, way.after);
    EXPECT_EQ(screen->files.best.value, 50);
    EXPECT_TRUE(GameOverScreen().newBest);
    EXPECT_FALSE(GameOverScreen().rankToAsk);
    EXPECT_EQ(ReadBytes(DataFile("hscore")), std::string("\x32\0\0\0", 4));
    EXPECT_FALSE(ReadBytes(staleBest).has_value());
    // The score is submitted and the rank of the new best asked for.
    requests += 2;
    ASSERT_TRUE(WaitUntil([&] { return ScoreRequests(server).size() >= requests; }, 5000ms));
    EXPECT_EQ(RequestsFor(server, "hscore_submit"), requests / 2);
    std::vector<std::string> lines = ScoreRequests(server);
    for (size_t i = requests - 2; i < lines.size(); ++i)
      EXPECT_EQ(QueryParameter(lines[i], lines[i].find("submit") != std::string::npos ? "s" : "score"), "50");
  }
}

TEST_F(GameOverTest, AScoreOfZeroAsksForTheRankOfTheBestAtOnce) {
  LoopbackServer server(AnswerRank37);
  SetEnv("BRINEBASH_SCORE_SERVER", server.Address().c_str());
  screen->files.best.value = 7;
  EndGameWith(0);
  Step(kFrame);
  EXPECT_TRUE(rankPending.load());
  ASSERT_TRUE(WaitForRankAnswer());
  for (int i = 0; i < 120; ++i) Step(kFrame);  // asked once only
  EXPECT_EQ(GameOverScreen().shownScore, 0.0f);
  EXPECT_FALSE(GameOverScreen().newBest);
  EXPECT_EQ(screen->files.best.value, 7);
  ASSERT_EQ(ScoreRequests(server).size(), 1u);
  EXPECT_EQ(QueryParameter(ScoreRequests(server)[0], "score"), "7");
  EXPECT_EQ(FindDraw(DrawScreen(), GameOverScreen().pictures.newBestBadge), nullptr);
}

TEST_F(GameOverTest, TheRankLineShowsTheLastAnswerUntilTheNextQuery) {
  LoopbackServer server(AnswerRank37);
  SetEnv("BRINEBASH_SCORE_SERVER", server.Address().c_str());
  EndGameWith(5);
  // Before any answer of the run there is no rank to show.
  Step(0.1);
  EXPECT_EQ(GameOverScreen().gameOverRankText, nullptr);
  EXPECT_EQ(DrawScreen().size(), 5u);  // the three labels and two numbers
  Step(0.3);  // the count-up ends and the query starts
  EXPECT_EQ(GameOverScreen().gameOverRankText, nullptr);
  ASSERT_TRUE(WaitForRankAnswer());
  Step(0.5);
  ASSERT_NE(GameOverScreen().gameOverRankText, nullptr);
  EXPECT_EQ(GameOverScreen().gameOverRankText->width, TextWidth("Top 63% of all scores!"));

  std::vector<DrawRecord> draws = DrawScreen();
  const DrawRecord* rank = FindDraw(draws, GameOverScreen().gameOverRankText);
  ASSERT_NE(rank, nullptr);
  float w = 0.6f * float(GameOverScreen().gameOverRankText->width), h = 0.6f * float(GameOverScreen().gameOverRankText->height);
  EXPECT_FLOAT_EQ(rank->x[0] + w / 2, 512.0f);
  EXPECT_FLOAT_EQ(rank->y[0] + h / 2, 575.0f);
  EXPECT_FLOAT_EQ(rank->x[2] - rank->x[0], w);

  // The next game over keeps showing it until its own query starts.
  Texture* kept = GameOverScreen().gameOverRankText;
  EndGameWith(30);
  Step(0.5);
  EXPECT_EQ(GameOverScreen().gameOverRankText, kept);
}

TEST_F(GameOverTest, ARankLineThatRendersToNothingIsNotDrawn) {
  EndGameWith(0);
  Font* font = GameOverScreen().pictures.font;
  GameOverScreen().pictures.font = nullptr;
  Step(1.0);
  GameOverScreen().pictures.font = font;
  EXPECT_EQ(GameOverScreen().gameOverRankText, nullptr);
  // Drawn without it: the three labels, the badge-less best line, two numbers.
  EXPECT_EQ(DrawScreen().size(), 5u);
}

TEST_F(GameOverTest, TheLinesFadeInOneAfterAnotherAndSlideUp) {
  screen->files.best.value = 4;
  EndGameWith(9);
  const GameOverPictures& p = GameOverScreen().pictures;
  auto top = [](const Texture* t, float centreY) { return centreY - float(t->height / 2); };

  Step(0.1);  // the title's delay has just run out
  std::vector<DrawRecord> draws = DrawScreen();
  const DrawRecord* title = FindDraw(draws, p.title);
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->alpha, 0.0f);
  EXPECT_FLOAT_EQ(title->y[0], top(p.title, 200) + 20);

  Step(0.1);  // the title is halfway in
  draws = DrawScreen();
  title = FindDraw(draws, p.title);
  EXPECT_FLOAT_EQ(title->alpha, 0.5f);
  EXPECT_FLOAT_EQ(title->y[0], top(p.title, 200) + 10);
  EXPECT_EQ(FindDraw(draws, p.scoreLabel)->alpha, 0.0f);

  Step(1.0);  // all in; the count-up of 9 has ended with a new best
  ASSERT_TRUE(GameOverScreen().newBest);
  draws = DrawScreen();
  const struct {
    const char* what;
    const Texture* texture;
    float left, top;
  } placed[] = {
      {"title", p.title, 512 - float(p.title->width / 2), top(p.title, 200)},
      {"score label", p.scoreLabel, 512 - float(p.scoreLabel->width / 2), top(p.scoreLabel, 350)},
      {"best label", p.bestLabel, 512 - float(p.bestLabel->width / 2), top(p.bestLabel, 480)},
      {"badge", p.newBestBadge, 587, top(p.newBestBadge, 480)},
  };
  for (const auto& item : placed) {
    SCOPED_TRACE(item.what);
    const DrawRecord* draw = FindDraw(draws, item.texture);
    ASSERT_NE(draw, nullptr);
    EXPECT_EQ(draw->x[0], item.left);
    EXPECT_EQ(draw->y[0], item.top);
    EXPECT_EQ(draw->alpha, 1.0f);
  }
  // The numbers where the digit drawing puts them for these anchors.
  ClearRecordedDraws();
  StartDrawRecording();
  DrawNumberCentred(p.digits, 9, 512, 370);
  DrawNumberCentred(p.digits, 9, 512, 500);
  StopDrawRecording();
  std::vector<DrawRecord> numbers = RecordedDraws();
  for (const DrawRecord& digit : numbers) {
    bool found = false;
    for (const DrawRecord& draw : draws)
      found = found || (draw.texture == digit.texture && draw.x[0] == digit.x[0] &&
                        draw.y[0] == digit.y[0] && draw.alpha == 1.0f);
    EXPECT_TRUE(found) << "digit at y " << digit.y[0];
  }
}

TEST_F(GameOverTest, TheCountedScoreIsShownCutToAWholeNumber) {
  EndGameWith(100);
  Step(0.5);  // 20 a second
  Step(0.01);
  EXPECT_FLOAT_EQ(GameOverScreen().shownScore, 10.2f);
  std::vector<DrawRecord> draws = DrawScreen();
  // "10": the units digit 0 and the tens digit 1 in the score line.
  ClearRecordedDraws();
  StartDrawRecording();
  DrawNumberCentred(GameOverScreen().pictures.digits, 10, 512, 370 + 20 * (1 - GameOverScreen().gameOverScoreLine.opacity));
  StopDrawRecording();
  std::vector<DrawRecord> expected = RecordedDraws();
  ASSERT_EQ(expected.size(), 2u);
  for (const DrawRecord& digit : expected) {
    bool found = false;
    for (const DrawRecord& draw : draws)
      found = found || (draw.texture == digit.texture && draw.x[0] == digit.x[0] &&
                        draw.y[0] == digit.y[0]);
    EXPECT_TRUE(found);
  }
}

}  // namespace
