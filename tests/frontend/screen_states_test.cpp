// The game screen's states and every way between them, driven by key
// presses through the screen's own update.

#include <gtest/gtest.h>

#include "match/match.h"
#include "support/game_fixture.h"
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "match/player.h"
#include "frontend/front_end_fixture.h"
#include "frontend/game_over.h"
#include "frontend/title_menu.h"
#include "frontend/tutorial.h"
#include "scene/death_circle_drawing.h"
#include "game/engine_screen.h"
#include "persistence/player_files.h"
#include "render/backend.h"
#include "shell/audio.h"
#include "shell/input.h"
#include "shell/keys.h"
#include "shell/main_loop.h"
#include "match/cannons.h"
#include "match/sea.h"
#include "scene/sea_drawing.h"

namespace {

// --- Loading: the first start asks for a name, later starts do not. -------

// Loads a fresh game screen in this (child) process and exits with a code
// that tells what it showed: the state, or 100 + n when check n failed.
[[noreturn]] void LoadAndExit(bool withProfile) {
  std::string folder = std::string(std::getenv("XDG_DATA_HOME")) + "/Brinebash";
  std::filesystem::create_directories(folder);
  if (withProfile) {
    // Two counters (5 pirates, 1 captain) and the name "Ann".
    const char bytes[] = {2, 0, 0, 0, 5, 0, 0, 0, 1, 0, 0, 0, 4, 0, 0, 0, 'A', 'n', 'n', 0};
    FILE* file = std::fopen((folder + "/profile").c_str(), "wb");
    std::fwrite(bytes, 1, sizeof bytes, file);
    std::fclose(file);
  }
  SetRenderBackend(RenderBackend::Null);
  PlayerSettings settings;
  bool loopRunning = true;
  EngineScreen* screen = new EngineScreen(settings, loopRunning);
  screen->LoadContent();
  int state = int(screen->state);
  if (screen->titleMenu.menuPage != 0 || !screen->titleMenu.fadingIn || screen->titleMenu.fadeAlpha != 1.0f) _exit(101);
  if (CurrentMusicVolume() != 65 || screen->match.circle.scale != screen->match.circle.fullScale) _exit(102);
  if (screen->match.tutorialPage != kTutorialPageCount) _exit(103);
  if (withProfile && (screen->files.profile.kills[0] != 5 || screen->files.profile.Name() != "Ann")) _exit(104);
  if (state == NameEntry) {
    // Return with nothing typed: on to the title menu, still fading in.
    BeginInputFrame();
    InputKeyDown(KeyRecord{13, kKeyReturn, 0, 13});
    screen->Update(0.1);
    if (screen->state != TitleMenu || screen->titleMenu.menuPage != 0) _exit(105);
    if (screen->files.profile.Name() != "[Anonymous]") _exit(106);
  }
  _exit(state);
}

TEST(GameScreenLoadingDeathTest, AFirstStartAsksForTheNameBeforeTheMenu) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(LoadAndExit(false), ::testing::ExitedWithCode(NameEntry), "");
  EXPECT_EXIT(LoadAndExit(true), ::testing::ExitedWithCode(TitleMenu), "");
}

// --- The transitions of a running program. --------------------------------

class ScreenStatesTest : public FrontEndTest {
 protected:
  void PlayUntilFallen() {
    StartOpenGame();
    PutPlayerAboutToSink();
    Frame();
    ASSERT_EQ(screen->state, GameOver);
  }
};

TEST_F(ScreenStatesTest, PlayAndTutorialStartAGameOnceTheMenuIsBlack) {
  const struct {
    int downs;
    int key;
    int32_t page;
  } choices[] = {
      {0, kKeyReturn, kTutorialPageCount},
      {0, kKeySpace, kTutorialPageCount},
      {1, kKeyReturn, 0},
      {1, kKeySpace, 0},
  };
  for (const auto& c : choices) {
    SCOPED_TRACE(c.downs * 100 + c.key);
    SetGameState(*screen, TitleMenu);
    EnterTitleMenu(GameMenu(), GameShade());
    GameMatch().tutorialPage = kTutorialPageCount;
    FinishMenuFadeIn();
    for (int i = 0; i < c.downs; ++i) Frame({kKeyDown});
    Frame({c.key});
    int frames = 0;
    while (screen->state == TitleMenu && frames < 100) {
      Frame({}, false, 1.0 / 32.0);
      ++frames;
    }
    EXPECT_EQ(screen->state, Playing);
    EXPECT_EQ(frames, 33);  // a second of fading to black, then the game
    // The floor fell by the last of the update's two 1/64 s sub-steps.
    EXPECT_EQ(GameShade().minAlpha, 1.0f - 1.0f / 64.0f);
    EXPECT_EQ(GameMatch().tutorialPage, c.page);
    EXPECT_EQ(screen->match.score, 0);
  }
}

TEST_F(ScreenStatesTest, ZOnTheStatisticsPageOpensTheNameEntryAndReturnComesBack) {
  FinishMenuFadeIn();
  Frame({kKeyDown});
  Frame({kKeyDown});
  Frame({kKeyReturn});
  Frame({kKeyZ});
  EXPECT_EQ(screen->state, NameEntry);
  Type("Kit");
  Frame({kKeyReturn});
  EXPECT_EQ(screen->state, TitleMenu);
  EXPECT_EQ(GameMenu().menuPage, 1);
  EXPECT_EQ(screen->files.profile.Name(), "Kit");
  // The new name is kept in memory and reaches the file at the next save.
  EXPECT_FALSE(ReadBytes(DataFile("profile")).has_value());
}

TEST_F(ScreenStatesTest, EscapePausesOnlyAnOpenRunningGame) {
  screen->RestartGame();  // the circle is still opening
  Frame({kKeyEscape});
  EXPECT_EQ(screen->state, Playing);

  StartOpenGame();
  GameMatch().tutorialPage = 3;  // a tutorial page is up
  Frame({kKeyEscape});
  EXPECT_EQ(screen->state, Playing);

  GameMatch().tutorialPage = kTutorialPageCount;
  Frame({kKeyEscape});
  EXPECT_EQ(screen->state, Paused);
}

TEST_F(ScreenStatesTest, EscapeResumesAndDoesNotPauseAgainInTheSameUpdate) {
  StartOpenGame();
  Frame({kKeyEscape});
  ASSERT_EQ(screen->state, Paused);
  // While paused the figure, the enemies and the cannons stand still.
  screen->match.player.vx = 200.0f;
  float x = screen->match.player.x;
  double countdown = screen->match.cannons.countdown;
  Frame();
  EXPECT_EQ(screen->match.player.x, x);
  EXPECT_EQ(screen->match.cannons.countdown, countdown);

  Frame({kKeyEscape});
  EXPECT_EQ(screen->state, Playing);
  EXPECT_NE(screen->match.player.x, x);  // updated in the same frame
  Frame({kKeyEscape});
  EXPECT_EQ(screen->state, Paused);
}

TEST_F(ScreenStatesTest, ReturnLeavesAPausedGameForTheMenuWithoutSaving) {
  StartOpenGame();
  Frame({kKeyEscape});
  GameMatch().tutorialPage = 4;
  Frame({kKeyReturn});
  EXPECT_EQ(screen->state, TitleMenu);
  EXPECT_EQ(GameMenu().fadeAlpha, 1.0f);  // the menu was entered afresh
  EXPECT_TRUE(GameMenu().fadingIn);
  EXPECT_EQ(GameMatch().sea.waterSpots.size(), 30u);
  EXPECT_EQ(GameMatch().tutorialPage, 4);
  EXPECT_FALSE(ReadBytes(DataFile("profile")).has_value());
}

TEST_F(ScreenStatesTest, ReturnAndEscapeTogetherInAPausedGameEnterTheMenu) {
  StartOpenGame();
  Frame({kKeyEscape});
  Frame({kKeyReturn, kKeyEscape});
  EXPECT_EQ(screen->state, TitleMenu);
  EXPECT_EQ(GameMenu().fadeAlpha, 1.0f);  // the menu's entry steps ran
  EXPECT_EQ(GameMatch().sea.waterSpots.size(), 30u);
}

TEST_F(ScreenStatesTest, AFallEndsTheGameEvenWithEscapeInTheSameUpdate) {
  StartOpenGame();
  screen->match.score = 6;
  screen->files.profile.kills[0] = 4;
  screen->match.cannons.countdown = 1000.0;
  PutPlayerAboutToSink();
  Frame({kKeyEscape});

  EXPECT_EQ(screen->state, GameOver);
  EXPECT_EQ(GameOverScreen().finalScore, 6);
  EXPECT_TRUE(GameOverScreen().rankToAsk);
  EXPECT_LE(screen->match.cannons.countdown, 12.0);  // armed afresh
  EXPECT_EQ(CurrentMusicVolume(), 20);
  std::optional<std::string> saved = ReadBytes(DataFile("profile"));
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(saved->substr(4, 4), Le32(4));
}

TEST_F(ScreenStatesTest, TheGameOverScreenWaitsForTheCircleToClose) {
  PlayUntilFallen();
  ASSERT_FALSE(GameMatch().circle.AtRest());
  Frame({kKeyEscape});
  Frame({kKeyReturn}, true);
  EXPECT_EQ(screen->state, GameOver);
  EXPECT_EQ(GameOverScreen().gameOverTitleLine.delay, 0.1f);  // not updated yet
  EXPECT_EQ(FindDraw(DrawFrame(), GameOverScreen().pictures.title), nullptr);

  CloseCircleAfterFall();
  Frame();
  std::vector<DrawRecord> draws = DrawFrame();
  int title = DrawIndex(draws, GameOverScreen().pictures.title);
  EXPECT_GT(title, DrawIndex(draws, screen->deck.circle.black));
}

TEST_F(ScreenStatesTest, TheGameOverScreenStartsANewGameOrGoesBackToTheMenu) {
  const struct {
    std::vector<int> keys;
    bool click;
    GameState after;
  } ways[] = {
      {{kKeyReturn}, false, Playing},
      {{kKeySpace}, false, Playing},
      {{}, true, Playing},
      {{kKeyEscape}, false, TitleMenu},
      {{kKeyEscape, kKeyReturn}, false, Playing},  // a new game wins over the menu
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.keys.size() * 10 + way.click);
    PlayUntilFallen();
    CloseCircleAfterFall();
    screen->match.score = 3;
    GameMenu().fadeAlpha = 0.0f;
    Frame(way.keys, way.click);
    EXPECT_EQ(screen->state, way.after);
    if (way.after == Playing) {
      EXPECT_EQ(screen->match.score, 0);
      EXPECT_FALSE(GameMatch().circle.closing);
      EXPECT_FALSE(screen->match.player.fallen);
      EXPECT_EQ(CurrentMusicVolume(), 65);
    } else {
      EXPECT_EQ(GameMatch().circle.scale, GameMatch().circle.fullScale);
      EXPECT_EQ(GameMenu().menuPage, 0);
    }
    EXPECT_EQ(GameMenu().fadeAlpha, way.after == Playing ? 0.0f : 1.0f);
  }
}

}  // namespace
