// The tutorial pages that hold a game until turned, and the pause overlay.

#include <gtest/gtest.h>

#include "scene/figure_drawing.h"

#include <vector>

#include "match/player.h"
#include "frontend/front_end_fixture.h"
#include "frontend/pause_overlay.h"
#include "frontend/title_menu.h"
#include "frontend/tutorial.h"
#include "scene/death_circle_drawing.h"
#include "game/engine_screen.h"
#include "render/texture.h"
#include "shell/keys.h"
#include "support/game_fixture.h"
#include "match/cannons.h"

namespace {

class TutorialTest : public FrontEndTest {};

TEST_F(TutorialTest, ChoosingTutorialOpensOnTheFirstPageAndSevenPressesStartPlay) {
  FinishMenuFadeIn();
  Frame({kKeyDown});
  Frame({kKeyReturn});
  ASSERT_TRUE(GameMenu().tutorialChosen);
  ASSERT_TRUE(GameMenu().fadingOut);
  // Presses while the menu fades out turn no page: 32 steps of 1/32 s make
  // the black opaque, the next one starts the game.
  for (int i = 0; i < 32; ++i) Frame({kKeySpace, kKeyReturn}, true, 1.0 / 32.0);
  ASSERT_EQ(screen->state, TitleMenu);
  ASSERT_EQ(GameMenu().fadeAlpha, 1.0f);
  Frame({}, false, 1.0 / 32.0);
  ASSERT_EQ(screen->state, Playing);
  EXPECT_EQ(GameMatch().tutorialPage, 0);

  // The first page goes over the deck scene, top-left corner at (0, 165),
  // under the death circle that is still opening.
  std::vector<DrawRecord> draws = DrawFrame();
  const DrawRecord* page = FindDraw(draws, screen->tutorialPages.pages[0]);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->x[0], 0.0f);
  EXPECT_EQ(page->y[0], 165.0f);
  EXPECT_EQ(page->x[2], float(screen->tutorialPages.pages[0]->width));
  EXPECT_GT(DrawIndex(draws, screen->tutorialPages.pages[0]), DrawIndex(draws, GameDeck().figures.player.body));
  EXPECT_LT(DrawIndex(draws, screen->tutorialPages.pages[0]), DrawIndex(draws, screen->deck.circle.picture));

  // While a page is up the game is held: the figure does not move, the
  // cannons do not count down, Escape does not pause.
  OpenDeathCircleNow();
  screen->match.player.vx = 200.0f;
  float x = screen->match.player.x;
  double countdown = screen->match.cannons.countdown;
  for (int i = 0; i < 10; ++i) Frame({kKeyEscape});
  EXPECT_EQ(screen->state, Playing);
  EXPECT_EQ(screen->match.player.x, x);
  EXPECT_EQ(screen->match.cannons.countdown, countdown);

  // One page per press, in seven different frames, by any of the three.
  const std::vector<int> keys[7] = {{kKeySpace}, {kKeyReturn}, {}, {kKeySpace},
                                    {kKeyReturn}, {}, {kKeySpace}};
  for (int i = 0; i < 7; ++i) {
    ASSERT_EQ(GameMatch().tutorialPage, i);
    EXPECT_NE(FindDraw(DrawFrame(), screen->tutorialPages.pages[i]), nullptr) << "page " << i;
    Frame(keys[i], keys[i].empty());
  }
  EXPECT_EQ(GameMatch().tutorialPage, 7);
  EXPECT_LT(screen->match.cannons.countdown, countdown);  // the game runs
  for (Texture* t : screen->tutorialPages.pages) EXPECT_EQ(FindDraw(DrawFrame(), t), nullptr);
}

TEST_F(TutorialTest, SeveralPressesInOneFrameTurnOnePage) {
  StartOpenGame();
  GameMatch().tutorialPage = 2;
  Frame({kKeySpace, kKeyReturn}, true);
  EXPECT_EQ(GameMatch().tutorialPage, 3);
  Frame();
  EXPECT_EQ(GameMatch().tutorialPage, 3);
}

class PauseTest : public FrontEndTest {};

TEST_F(PauseTest, ThePausedGameIsDimmedUnderThePausePicture) {
  StartOpenGame();
  Frame({kKeyEscape});
  ASSERT_EQ(screen->state, Paused);
  std::vector<DrawRecord> draws = DrawFrame();
  int dim = DrawIndex(draws, screen->pause.dimming);
  int picture = DrawIndex(draws, screen->pause.picture);
  ASSERT_GE(dim, 0);
  ASSERT_EQ(picture, int(draws.size()) - 1);  // over everything
  EXPECT_EQ(dim, picture - 1);
  EXPECT_GT(dim, DrawIndex(draws, GameDeck().figures.player.body));

  // The dimming reaches 128 pixels past every edge.
  const DrawRecord& d = draws[size_t(dim)];
  EXPECT_EQ(d.x[0], -128.0f);
  EXPECT_EQ(d.y[0], -128.0f);
  EXPECT_EQ(d.x[2], 1152.0f);
  EXPECT_EQ(d.y[2], 896.0f);
  EXPECT_FLOAT_EQ(d.alpha, 0.35f);

  const DrawRecord& p = draws[size_t(picture)];
  EXPECT_EQ(p.x[0], 512.0f - float(screen->pause.picture->width) * 0.5f);
  EXPECT_EQ(p.y[0], 384.0f - float(screen->pause.picture->height) * 0.5f);
  EXPECT_EQ(p.alpha, 1.0f);
}

}  // namespace
