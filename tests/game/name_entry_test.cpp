// The name prompt: typing, the 16-character limit, and how Return and
// Escape store or drop the name.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/front_end_fixture.h"
#include "frontend/title_menu.h"
#include "game/engine_screen.h"
#include "support/game_fixture.h"
#include "game/name_entry.h"
#include "persistence/player_files.h"
#include "persistence/score_client.h"
#include "render/text.h"
#include "render/texture.h"
#include "shell/input.h"
#include "shell/keys.h"

namespace {

class NameEntryTest : public FrontEndTest {
 protected:
  void SetUp() override {
    FrontEndTest::SetUp();
    screen->files.profile.SetName("Bob");
    FinishMenuFadeIn();
  }

  // Down twice to Stats, Return to open the page, Z to change the name.
  void OpenFromStatsPage() {
    Frame({kKeyDown});
    Frame({kKeyDown});
    Frame({kKeyReturn});
    ASSERT_EQ(GameMenu().menuPage, 1);
    Frame({kKeyZ});
    ASSERT_EQ(screen->state, NameEntry);
  }

  // The top-left corner a picture centred on (x, y) with whole-pixel halves has.
  static void ExpectCentredOn(const DrawRecord& draw, float x, float y) {
    EXPECT_EQ(draw.x[0], x - float(draw.texture->width / 2));
    EXPECT_EQ(draw.y[0], y - float(draw.texture->height / 2));
    EXPECT_EQ(draw.x[2] - draw.x[0], float(draw.texture->width));
  }
};

TEST_F(NameEntryTest, OpensEmptyFromTheStatisticsPageWithoutTypingTheZ) {
  OpenFromStatsPage();
  EXPECT_STREQ(textInput, "");
  EXPECT_TRUE(textEntryActive);
  EXPECT_EQ(screen->nameTexture, nullptr);

  std::vector<DrawRecord> draws = DrawFrame();
  // Black over the whole view, then the prompt centred above the (empty) name.
  const DrawRecord& cover = draws[draws.size() - 2];
  EXPECT_EQ(cover.texture, screen->blackTexture);
  EXPECT_EQ(cover.x[0], 0.0f);
  EXPECT_EQ(cover.y[0], 0.0f);
  EXPECT_EQ(cover.x[2], 1024.0f);
  EXPECT_EQ(cover.y[2], 1024.0f);
  ASSERT_EQ(draws.back().texture, screen->promptTexture);
  ExpectCentredOn(draws.back(), 512.0f, 324.0f);
}

TEST_F(NameEntryTest, TheNamePictureFollowsTheTypingUpToSixteenCharacters) {
  OpenFromStatsPage();
  Type("Ann");
  ASSERT_NE(screen->nameTexture, nullptr);
  std::vector<DrawRecord> draws = DrawFrame();
  ASSERT_EQ(draws.back().texture, screen->nameTexture);
  ExpectCentredOn(draws.back(), 512.0f, 384.0f);

  Type("abcdefghijklm");  // 16 characters now
  Texture* sixteen = screen->nameTexture;
  uint32_t width = sixteen->width;
  Type("Z");
  EXPECT_STREQ(textInput, "Annabcdefghijklm");
  EXPECT_EQ(screen->nameTexture, sixteen);  // not rendered again
  EXPECT_EQ(screen->nameTexture->width, width);

  Frame({kKeyReturn});
  EXPECT_EQ(screen->files.profile.Name(), "Annabcdefghijklm");
}

TEST_F(NameEntryTest, BackspaceDownToTheEmptyTextLeavesNoNamePicture) {
  OpenFromStatsPage();
  Type("A");
  ASSERT_NE(screen->nameTexture, nullptr);
  Frame({kKeyBackspace});
  EXPECT_EQ(screen->nameTexture, nullptr);
  Frame({kKeyBackspace});  // on the empty text
  EXPECT_STREQ(textInput, "");
  EXPECT_EQ(screen->nameTexture, nullptr);
  EXPECT_EQ(DrawFrame().back().texture, screen->promptTexture);
}

struct FinishCase {
  const char* typed;
  std::vector<int> keys;
  const char* stored;
};

TEST_F(NameEntryTest, ReturnStoresTheNameAndEscapeDropsIt) {
  const FinishCase cases[] = {
      {"", {kKeyReturn}, "[Anonymous]"},
      {"Ann Lee", {kKeyReturn}, "Ann Lee"},
      {"Ann", {kKeyEscape}, "[Anonymous]"},  // the old name "Bob" is dropped too
      {"Ann", {kKeyReturn, kKeyEscape}, "[Anonymous]"},
  };
  for (const FinishCase& c : cases) {
    SCOPED_TRACE(std::string("typed \"") + c.typed + "\"");
    screen->files.profile.SetName("Bob");
    OpenFromStatsPage();
    ResetScoreClient();
    Type(c.typed);
    Frame(c.keys);

    EXPECT_EQ(screen->files.profile.Name(), c.stored);
    EXPECT_EQ(screen->state, TitleMenu);
    EXPECT_EQ(GameMenu().menuPage, 1);  // back on the page the entry came from
    EXPECT_FALSE(textEntryActive);
    EXPECT_STREQ(textInput, "");
    // The statistics page shows the new name and asks for the rank afresh.
    ASSERT_NE(GameMenu().userNameText, nullptr);
    Texture* expected = RenderTextTexture(screen->font, c.stored, TextColor{220, 220, 220, 220});
    EXPECT_EQ(GameMenu().userNameText->width, expected->width);
    DestroyTexture(expected);
    EXPECT_EQ(GameMenu().statsRankText, nullptr);
    EXPECT_TRUE(rankPending.load());

    Frame({kKeyEscape});  // back to the main page, Stats selected
    ASSERT_EQ(GameMenu().menuPage, 0);
    Frame({kKeyUp});
    Frame({kKeyUp});
  }
}

}  // namespace
