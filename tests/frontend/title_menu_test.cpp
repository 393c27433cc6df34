// The title menu: moving the selection, the gliding bar, the fades, the
// statistics page with its name and rank line, and quitting.

#include <gtest/gtest.h>

#include "match/match.h"
#include "support/game_fixture.h"

#include <fstream>
#include <iterator>
#include <string.h>

#include <SDL/SDL.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "frontend/front_end_fixture.h"
#include "frontend/title_menu.h"
#include "frontend/tutorial.h"
#include "scene/death_circle_drawing.h"
#include "game/engine_screen.h"
#include "persistence/player_files.h"
#include "persistence/loopback_server.h"
#include "persistence/score_client.h"
#include "render/digits.h"
#include "render/sprite.h"
#include "render/text.h"
#include "render/texture.h"
#include "persistence/replay_files.h"
#include "game/watch.h"
#include "shell/audio.h"
#include "shell/gamepad_input.h"
#include "match/gamepad_layout.h"
#include "shell/input.h"
#include "shell/keys.h"
#include "match/sea.h"
#include "scene/sea_drawing.h"

namespace {

using namespace std::chrono_literals;

class TitleMenuTest : public FrontEndTest {
 protected:
  void OpenStatsPage() {
    Frame({kKeyDown});
    Frame({kKeyDown});
    Frame({kKeyReturn});
    ASSERT_EQ(GameMenu().menuPage, 1);
  }

  static int32_t TextWidth(const char* text) {
    Texture* texture = RenderTextTexture(GameScreen().font, text, TextColor{220, 220, 220, 220});
    int32_t width = int32_t(texture->width);
    DestroyTexture(texture);
    return width;
  }
};

TEST_F(TitleMenuTest, EnteringPutsTheMenuBackAndOpensTheCircle) {
  GameMenu().menuPage = 1;
  GameMenu().menuIndex = 3;
  GameMenu().selectorY = GameMenu().selectorTargetY = 480.0f;
  GameMenu().fadeAlpha = 0.0f;
  GameMenu().fadingIn = false;
  GameMenu().fadingOut = true;
  GameMatch().circle.scale = 0.0f;
  GameMatch().circle.closing = true;
  GameShade().minAlpha = 1.0f;
  SetMusicVolume(20);
  ScatterWaterBesideShip(GameMatch().sea, GameMatch().random);

  screen->ShowTitleMenu();

  EXPECT_EQ(GameMenu().menuPage, 0);
  EXPECT_EQ(GameMenu().menuIndex, 0);
  EXPECT_EQ(GameMenu().selectorY, 360.0f);
  EXPECT_EQ(GameMenu().selectorTargetY, 360.0f);
  EXPECT_EQ(GameMenu().fadeAlpha, 1.0f);
  EXPECT_TRUE(GameMenu().fadingIn);
  EXPECT_FALSE(GameMenu().fadingOut);
  EXPECT_EQ(GameMatch().circle.scale, GameMatch().circle.fullScale);
  EXPECT_FALSE(GameMatch().circle.closing);
  EXPECT_EQ(GameShade().minAlpha, 0.0f);
  EXPECT_EQ(CurrentMusicVolume(), 65);
  EXPECT_EQ(GameMatch().sea.waterSpots.size(), 30u);  // spread over the whole screen again
}

TEST_F(TitleMenuTest, TheSelectionStopsAtBothEnds) {
  Frame({kKeyUp});
  EXPECT_EQ(GameMenu().menuIndex, 0);
  EXPECT_EQ(GameMenu().selectorTargetY, 360.0f);
  Frame({kKeyS});
  Frame({kKeyDown});
  Frame({kKeyDown});
  ASSERT_EQ(GameMenu().menuIndex, 3);
  Frame({kKeyDown});
  EXPECT_EQ(GameMenu().menuIndex, 3);
  EXPECT_EQ(GameMenu().selectorTargetY, 480.0f);
  Frame({kKeyW});
  Frame({kKeyUp, kKeyDown});  // one frame: up, then down again
  EXPECT_EQ(GameMenu().menuIndex, 2);
  EXPECT_EQ(GameMenu().selectorTargetY, 440.0f);
}

TEST_F(TitleMenuTest, TheBarGlidesToTheNextItemInAFifteenthOfASecond) {
  FinishMenuFadeIn();
  Frame({kKeyDown}, false, 1.0 / 60.0);
  EXPECT_NEAR(GameMenu().selectorY, 370.0f, 1e-3);
  Frame({}, false, 1.0 / 60.0);
  Frame({}, false, 1.0 / 60.0);
  EXPECT_LT(GameMenu().selectorY, 400.0f);
  Frame({}, false, 1.0 / 60.0);
  EXPECT_EQ(GameMenu().selectorY, 400.0f);
  Frame({}, false, 1.0 / 60.0);
  EXPECT_EQ(GameMenu().selectorY, 400.0f);

  // A step that would carry it past the item stops exactly on it, and the
  // bar glides upward the same way.
  const double step = 1.0 / 32.0;  // 18.75 px
  Frame({kKeyDown}, false, step);
  Frame({}, false, step);
  EXPECT_EQ(GameMenu().selectorY, 437.5f);
  Frame({}, false, step);
  EXPECT_EQ(GameMenu().selectorY, 440.0f);
  Frame({kKeyUp}, false, step);
  Frame({}, false, step);
  EXPECT_EQ(GameMenu().selectorY, 402.5f);
  Frame({}, false, step);
  EXPECT_EQ(GameMenu().selectorY, 400.0f);
}

TEST_F(TitleMenuTest, TheMenuTakesInputWhileItFadesIn) {
  ASSERT_TRUE(GameMenu().fadingIn);
  Frame({}, false, 0.25 / 8);
  EXPECT_EQ(GameMenu().fadeAlpha, 1.0f - 0.25f / 8);
  Frame({kKeySpace});
  EXPECT_TRUE(GameMenu().fadingOut);
}

TEST_F(TitleMenuTest, TheFadeOutTakesNoInputAndStartsTheGameOnceBlack) {
  FinishMenuFadeIn();
  ASSERT_EQ(GameMenu().fadeAlpha, 0.0f);
  Frame({kKeyReturn});
  ASSERT_TRUE(GameMenu().fadingOut);

  // 1/32 s steps add up exactly: 32 of them make the black opaque, and the
  // game starts in the step that takes it past 1.
  const double step = 1.0 / 32.0;
  for (int i = 0; i < 32; ++i) Frame({kKeyDown, kKeyReturn, kKeyEscape}, false, step);
  EXPECT_EQ(GameMenu().fadeAlpha, 1.0f);
  EXPECT_EQ(screen->state, TitleMenu);
  EXPECT_EQ(GameMenu().menuIndex, 0);
  EXPECT_EQ(GameMenu().menuPage, 0);
  EXPECT_TRUE(screen->loopRunning);

  Frame({}, false, step);
  EXPECT_EQ(screen->state, Playing);
  EXPECT_EQ(GameMenu().fadeAlpha, 1.0f);
  EXPECT_EQ(GameMatch().tutorialPage, kTutorialPageCount);  // Play: no tutorial
  // The game began when that update ended: the circle's fade floor was
  // raised to 1 (and fell by the update's last sub-step: a 1/32 s update
  // runs as two) and the circle waits, shut, to open.
  EXPECT_EQ(GameShade().minAlpha, 1.0f - float(step / 2));
  EXPECT_FALSE(GameMatch().circle.closing);
  EXPECT_EQ(GameMatch().circle.scale, 0.0f);
  EXPECT_EQ(screen->match.score, 0);
  Frame({}, false, step);
  EXPECT_EQ(GameMatch().circle.scale, 1.3f * float(step));
}

TEST_F(TitleMenuTest, TheStatisticsPageShowsTheNameAndAsksForTheRank) {
  screen->files.profile.SetName("Marlinspike");
  screen->files.best.value = 12;
  FinishMenuFadeIn();
  OpenStatsPage();

  EXPECT_EQ(GameMenu().menuIndex, 2);
  EXPECT_TRUE(rankPending.load());
  EXPECT_EQ(GameMenu().statsRankText, nullptr);
  ASSERT_NE(GameMenu().userNameText, nullptr);
  EXPECT_EQ(int32_t(GameMenu().userNameText->width), TextWidth("Marlinspike"));

  // Escape goes back to the main page with Stats still selected.
  Frame({kKeyEscape});
  EXPECT_EQ(GameMenu().menuPage, 0);
  EXPECT_EQ(GameMenu().menuIndex, 2);
  EXPECT_EQ(GameMenu().selectorTargetY, 440.0f);
  EXPECT_TRUE(screen->loopRunning);
  for (int i = 0; i < 10; ++i) Frame();
  std::vector<DrawRecord> draws = DrawFrame();
  const DrawRecord* bar = FindDraw(draws, GameMenu().pictures.selector);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->y[0], 440.0f);
}

TEST_F(TitleMenuTest, TheRankLineAppearsOnceTheServerHasAnswered) {
  LoopbackServer server([](const std::string&) { return LoopbackReply{"37<br>ranked"}; });
  SetEnv("BRINEBASH_SCORE_SERVER", server.Address().c_str());
  screen->files.best.value = 12;
  FinishMenuFadeIn();
  OpenStatsPage();

  ASSERT_TRUE(WaitForRankAnswer());
  ASSERT_EQ(server.RequestLines().size(), 1u);
  EXPECT_EQ(QueryParameter(server.RequestLines()[0], "score"), "12");
  Frame();
  ASSERT_NE(GameMenu().statsRankText, nullptr);
  EXPECT_EQ(int32_t(GameMenu().statsRankText->width), TextWidth("Top 63% of all scores!"));

  // Drawn at 0.6 of its size, centred on (341.33334, 485).
  std::vector<DrawRecord> draws = DrawFrame();
  const DrawRecord* rank = FindDraw(draws, GameMenu().statsRankText);
  ASSERT_NE(rank, nullptr);
  float w = 0.6f * float(GameMenu().statsRankText->width), h = 0.6f * float(GameMenu().statsRankText->height);
  EXPECT_FLOAT_EQ(rank->x[0] + w / 2, 341.33334f);
  EXPECT_FLOAT_EQ(rank->y[0] + h / 2, 485.0f);
  EXPECT_FLOAT_EQ(rank->x[2] - rank->x[0], w);
}

TEST_F(TitleMenuTest, WithoutAnAnswerTheRankLineStaysEmpty) {
  FinishMenuFadeIn();
  OpenStatsPage();
  ASSERT_TRUE(WaitUntil([] { return RankQueriesUnderWay() == 0; }, 5000ms));
  Frame();
  Frame();
  EXPECT_TRUE(rankPending.load());
  EXPECT_EQ(GameMenu().statsRankText, nullptr);
}

TEST_F(TitleMenuTest, NamesAndRankLinesThatRenderToNothingAreLeftOut) {
  FinishMenuFadeIn();
  // A name that renders to no picture leaves the page's labels standing.
  Font* font = GameMenu().pictures.font;
  GameMenu().pictures.font = nullptr;
  GameMenu().menuPage = 1;
  RefreshStatsPage(GameMenu(), screen->files);
  EXPECT_EQ(GameMenu().userNameText, nullptr);
  std::vector<DrawRecord> draws = DrawFrame();
  EXPECT_NE(FindDraw(draws, GameMenu().pictures.nameLabel), nullptr);
  EXPECT_NE(FindDraw(draws, GameMenu().pictures.nameChangeHint), nullptr);

  // A rank line that fails to render is not drawn and is tried again.
  rankPercent = 42;  // as an answer leaves it
  rankPending = false;
  Frame();
  EXPECT_EQ(GameMenu().statsRankText, nullptr);
  size_t drawn = DrawFrame().size();
  GameMenu().pictures.font = font;
  Frame();
  ASSERT_NE(GameMenu().statsRankText, nullptr);
  EXPECT_EQ(DrawFrame().size(), drawn + 1);
}

TEST_F(TitleMenuTest, QuitAndEscapeEndTheProgramAndSaveTheProfile) {
  const std::vector<std::vector<int>> ways = {
      {kKeyDown, kKeyDown, kKeyDown, kKeyReturn},  // Quit chosen
      {kKeyEscape},                                // Escape on the main page
  };
  for (const std::vector<int>& presses : ways) {
    SCOPED_TRACE(presses.size());
    screen->loopRunning = true;
    EnterTitleMenu(GameMenu(), GameShade());
    std::filesystem::remove(DataFile("profile"));
    screen->files.profile.SetName("Quitter");
    for (int key : presses) Frame({key});
    EXPECT_FALSE(screen->loopRunning);
    std::optional<std::string> saved = ReadBytes(DataFile("profile"));
    ASSERT_TRUE(saved.has_value());
    EXPECT_NE(saved->find("Quitter"), std::string::npos);
  }
}

// Where each picture of the two pages goes: the top-left corner of its draw.
struct Placement {
  const char* what;
  Texture* texture;
  float left;
  float top;
};

void ExpectPlacements(const std::vector<DrawRecord>& draws, const std::vector<Placement>& table) {
  for (const Placement& p : table) {
    SCOPED_TRACE(p.what);
    const DrawRecord* draw = FindDraw(draws, p.texture);
    ASSERT_NE(draw, nullptr);
    EXPECT_FLOAT_EQ(draw->x[0], p.left);
    EXPECT_FLOAT_EQ(draw->y[0], p.top);
    EXPECT_FLOAT_EQ(draw->x[2] - draw->x[0], float(p.texture->width));
    EXPECT_EQ(draw->alpha, 1.0f);
  }
}

float HalfWidth(const Texture* t) { return float(t->width / 2); }

// The black over the menu comes last, at the fade's opacity.
void ExpectFadeOnTop(const std::vector<DrawRecord>& draws, float alpha) {
  const DrawRecord& fade = draws.back();
  EXPECT_EQ(fade.texture, GameScreen().blackTexture);
  EXPECT_EQ(fade.x[0], 0.0f);
  EXPECT_EQ(fade.y[0], 0.0f);
  EXPECT_EQ(fade.x[2], 1024.0f);
  EXPECT_EQ(fade.y[2], 1024.0f);
  EXPECT_EQ(fade.alpha, alpha);
}

TEST_F(TitleMenuTest, TheMainPageIsPlacedAsDesigned) {
  Frame({}, false, 0.25 / 8);
  std::vector<DrawRecord> draws = DrawFrame();
  const TitleMenuPictures& p = GameMenu().pictures;
  std::vector<Placement> table = {
      {"title", p.title, 512 - HalfWidth(p.title), 70},
      {"bar", p.selector, 512 - HalfWidth(p.selector), 360},
      {"credits", p.credits, 512 - HalfWidth(p.credits), 738 - float(p.credits->height)},
  };
  const char* names[4] = {"play", "tutorial", "stats", "quit"};
  for (int i = 0; i < 4; ++i)
    table.push_back({names[i], p.items[i], 512 - HalfWidth(p.items[i]), 360 + 40.0f * i});
  ExpectPlacements(draws, table);
  // The bar lies under the items.
  EXPECT_LT(DrawIndex(draws, p.selector), DrawIndex(draws, p.items[0]));
  EXPECT_EQ(FindDraw(draws, p.bestLabel), nullptr);
  ExpectFadeOnTop(draws, 1.0f - 0.25f / 8);
}

TEST_F(TitleMenuTest, TheStatisticsPageIsPlacedAsDesigned) {
  screen->files.profile.SetName("Marlinspike");
  screen->files.profile.kills[0] = 7;
  screen->files.profile.kills[1] = 3;
  screen->files.best.value = 52;
  FinishMenuFadeIn();
  OpenStatsPage();
  std::vector<DrawRecord> draws = DrawFrame();
  const TitleMenuPictures& p = GameMenu().pictures;
  const float left = 341.33334f, right = 682.6667f;
  std::vector<Placement> table = {
      {"title", p.title, 512 - HalfWidth(p.title), 70},
      {"best label", p.bestLabel, left - HalfWidth(p.bestLabel), 360},
      {"kills label", p.killsLabel, right - HalfWidth(p.killsLabel), 330},
      {"name label", p.nameLabel, 512 - HalfWidth(p.nameLabel), 600},
      {"name", GameMenu().userNameText, 512 - HalfWidth(GameMenu().userNameText), 630},
      {"hint", p.nameChangeHint, 512 - HalfWidth(p.nameChangeHint), 660},
  };
  for (int k = 0; k < 2; ++k) {
    // Right edge and vertical centre on (672.6667, row y).
    Texture* figure = p.flatFigures[k];
    table.push_back({k == 0 ? "pirate" : "captain", figure, 672.6667f - float(figure->width),
                     420 + 60.0f * k - float(figure->height / 2)});
  }
  ExpectPlacements(draws, table);
  EXPECT_EQ(FindDraw(draws, p.selector), nullptr);
  EXPECT_EQ(FindDraw(draws, p.items[0]), nullptr);
  // Faded in, the black would change nothing and is left out.
  EXPECT_EQ(FindDraw(draws, GameScreen().blackTexture), nullptr);

  // The numbers go where the digit drawing puts them for these anchors.
  float digitHalf = float(p.digits->digits[0]->height / 2);
  ClearRecordedDraws();
  StartDrawRecording();
  DrawNumberCentred(p.digits, 52, left, 410);
  DrawNumberLeft(p.digits, 7, 692.6667f, 420 - digitHalf);
  DrawNumberLeft(p.digits, 3, 692.6667f, 480 - digitHalf);
  StopDrawRecording();
  std::vector<DrawRecord> numbers = RecordedDraws();
  ASSERT_EQ(numbers.size(), 4u);
  for (const DrawRecord& digit : numbers) {
    bool found = false;
    for (const DrawRecord& draw : draws)
      found = found || (draw.texture == digit.texture && draw.x[0] == digit.x[0] &&
                        draw.y[0] == digit.y[0]);
    EXPECT_TRUE(found) << "digit at " << digit.x[0] << ", " << digit.y[0];
  }
}

// Ten-digit numbers (a whole life of play, or a hand-edited file) stay in
// their columns: shrunk, never across the figures, each other or the edge.
TEST_F(TitleMenuTest, TenDigitNumbersFitTheirColumns) {
  screen->files.profile.kills[0] = INT32_MAX;
  screen->files.profile.kills[1] = 1000000000;
  screen->files.best.value = INT32_MAX;
  FinishMenuFadeIn();
  OpenStatsPage();
  std::vector<DrawRecord> draws = DrawFrame();
  const TitleMenuPictures& p = GameMenu().pictures;
  const int figures[2] = {DrawIndex(draws, p.flatFigures[0]), DrawIndex(draws, p.flatFigures[1])};
  ASSERT_GE(figures[0], 0);
  ASSERT_GE(figures[1], 0);
  const float figuresLeft = 672.6667f - float(p.flatFigures[0]->width);

  struct Extent {
    float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
    int digits = 0;
  } best, counts[2];
  float lastLeft[3] = {-1e9f, -1e9f, -1e9f};
  for (int i = 0; i < int(draws.size()); ++i) {
    const DrawRecord& d = draws[size_t(i)];
    if (std::find(std::begin(p.digits->digits), std::end(p.digits->digits), d.texture) ==
        std::end(p.digits->digits))
      continue;
    int which = i < figures[0] ? 0 : i < figures[1] ? 1 : 2;
    Extent& e = which == 0 ? best : counts[which - 1];
    // Units first: each digit lies wholly left of the one drawn before it.
    if (e.digits > 0) {
      EXPECT_LE(d.x[1], lastLeft[which] + 0.01f) << "digit " << e.digits << " of number " << which;
    }
    lastLeft[which] = d.x[0];
    e.left = std::min(e.left, d.x[0]);
    e.right = std::max(e.right, d.x[1]);
    e.top = std::min(e.top, d.y[0]);
    e.bottom = std::max(e.bottom, d.y[2]);
    e.digits += 1;
  }
  EXPECT_EQ(best.digits, 10);
  EXPECT_GE(best.left, 0.0f);
  EXPECT_LT(best.right, figuresLeft);
  for (const Extent& e : counts) {
    EXPECT_EQ(e.digits, 10);
    EXPECT_GT(e.left, 672.6667f);
    EXPECT_LE(e.right, 1024.0f);
  }
  EXPECT_LE(counts[0].bottom, counts[1].top);
  // Each count keeps its row's middle line.
  EXPECT_NEAR((counts[0].top + counts[0].bottom) / 2, 420.0f, 1.0f);
  EXPECT_NEAR((counts[1].top + counts[1].bottom) / 2, 480.0f, 1.0f);
}

}  // namespace

namespace {

// The gamepad in the menu: the stick and the d-pad move one item a push, A
// chooses, B goes back from the statistics page.
TEST_F(TitleMenuTest, TheGamepadMovesChoosesAndGoesBack) {
  auto padFrame = [this](const std::function<void()>& input) {
    BeginInputFrame();
    input();
    screen->Update(kFrame);
  };
  padFrame([] { InputPadAxis(kPadAxisLeftY, 32767); });
  EXPECT_EQ(GameMenu().menuIndex, 1);
  padFrame([] { InputPadAxis(kPadAxisLeftY, 30000); });
  EXPECT_EQ(GameMenu().menuIndex, 1) << "a held stick moves once";
  padFrame([] { InputPadHat(SDL_HAT_DOWN); });
  ASSERT_EQ(GameMenu().menuIndex, 2);
  padFrame([] { InputPadButton(kPadButtonSouth, true); });
  EXPECT_EQ(GameMenu().menuPage, 1);
  padFrame([] { InputPadButton(kPadButtonEast, true); });
  EXPECT_EQ(GameMenu().menuPage, 0);
  // B on the main page does not quit, as Escape does.
  padFrame([] { InputPadButton(kPadButtonEast, true); });
  EXPECT_TRUE(screen->loopRunning);
}

TEST_F(TitleMenuTest, TheStatisticsPageOffersTheBestGameOnlyWhenItCanBeWatched) {
  std::ifstream file("tests/replay/data/short-60fps.bbr", std::ios::binary);
  std::string replay((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(replay.empty());
  auto hintShown = [&] {
    return FindDraw(DrawFrame(), GameMenu().pictures.watchHint) != nullptr;
  };
  ASSERT_NE(GameMenu().pictures.watchHint, nullptr);

  // No best game yet, then a damaged one: no hint, and R does nothing.
  OpenStatsPage();
  Frame({kKeyEscape});  // back on the main page, Stats selected
  for (const std::string& best : {std::string(), replay.substr(0, replay.size() - 1)}) {
    if (!best.empty()) {
      ASSERT_TRUE(WriteReplayFile(kBestReplay, best));
    }
    Frame({kKeyReturn});
    ASSERT_EQ(GameMenu().menuPage, 1);
    EXPECT_FALSE(hintShown());
    Frame({kKeyR});
    EXPECT_FALSE(Watching(*screen));
    EXPECT_EQ(screen->state, TitleMenu);
    Frame({kKeyEscape});
  }

  ASSERT_TRUE(WriteReplayFile(kBestReplay, replay));
  Frame({kKeyReturn});
  ASSERT_EQ(GameMenu().menuPage, 1);
  EXPECT_TRUE(hintShown());
  Frame({kKeyR});
  EXPECT_TRUE(Watching(*screen));
  EXPECT_EQ(WatchedMatch(*screen).phase, MatchPhase::Playing);
  for (int i = 0; i < 20; ++i) Frame();
  EXPECT_TRUE(Watching(*screen));
  Frame({kKeyEscape});
  EXPECT_FALSE(Watching(*screen));
  EXPECT_EQ(screen->state, TitleMenu);
  EXPECT_EQ(GameMenu().menuPage, 0);
}

}  // namespace

namespace {

// The best score is shown as verified only when the score server replayed
// a game of that very score; the flag's file is the only place that says so.
TEST_F(TitleMenuTest, TheStatisticsPageSaysWhetherTheBestWasVerified) {
  ASSERT_NE(GameMenu().pictures.verifiedLabel, nullptr);
  const struct {
    int32_t best;
    std::optional<int32_t> verified;  // the flag's file, nothing: none
    bool shown;
  } cases[] = {
      {0, std::nullopt, false},
      {57, std::nullopt, false},
      {57, 57, true},
      {60, 57, false},  // a better game since, not verified
      {0, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.best);
    std::filesystem::remove(DataFile("verified"));
    if (c.verified) WriteBytes(DataFile("verified"), Le32(*c.verified));
    screen->files.best.value = c.best;
    OpenStatsPage();
    std::vector<DrawRecord> draws = DrawFrame();
    const DrawRecord* label = FindDraw(draws, GameMenu().pictures.verifiedLabel);
    EXPECT_EQ(label != nullptr, c.shown);
    if (label) {
      // Under the best score and its rank, above the name, and clear of the
      // figures of the kills column.
      EXPECT_GT(label->y[0], 485.0f);
      EXPECT_LT(label->y[2], 600.0f);
      const DrawRecord* figure = FindDraw(draws, GameMenu().pictures.flatFigures[0]);
      ASSERT_NE(figure, nullptr);
      EXPECT_LT(label->x[1], figure->x[0]);
    }
    Frame({kKeyEscape});
    Frame({kKeyUp});
    Frame({kKeyUp});
  }
}

}  // namespace
