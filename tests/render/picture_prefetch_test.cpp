// Pictures read ahead on the worker thread: whichever way a picture is
// taken (before the worker reaches it, while it reads it, after it is done)
// it holds the same bytes as a plain read, each listed file is taken once,
// and stopping, with pictures still unread or untaken, ends the worker and
// drops them all.

#include "render/picture_prefetch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/game_pictures.h"

namespace {

namespace fs = std::filesystem;

class PicturePrefetchTest : public ::testing::Test {
 protected:
  void TearDown() override { StopPicturePrefetch(); }
};

TEST_F(PicturePrefetchTest, EveryWayOfTakingGivesThePlainlyReadPicture) {
  const std::vector<std::string> pictures = GamePictureFiles();
  ASSERT_GT(pictures.size(), 80u);
  StartPicturePrefetch(pictures);
  // Taken from the back: the first ones are still waiting (read here), some
  // are being read by the worker (waited for), the last ones are done.
  for (auto it = pictures.rbegin(); it != pictures.rend(); ++it) {
    SCOPED_TRACE(*it);
    std::optional<DecodedPicture> taken = TakePrefetchedPicture(*it);
    std::optional<DecodedPicture> plain = ReadPngFile(*it);
    ASSERT_TRUE(taken.has_value());
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(taken->width, plain->width);
    EXPECT_EQ(taken->height, plain->height);
    EXPECT_EQ(taken->hasAlpha, plain->hasAlpha);
    EXPECT_TRUE(taken->pixels == plain->pixels) << "the pixels differ";
    EXPECT_EQ(taken->spans.visibleLeft, plain->spans.visibleLeft);
    EXPECT_EQ(taken->spans.opaqueRight, plain->spans.opaqueRight);
  }
}

TEST_F(PicturePrefetchTest, EachListedFileIsTakenOnceAndUnlistedOnesNever) {
  const std::string deck = "Resource/deck.png", sea = "Resource/sea.png";
  StartPicturePrefetch({deck, sea, deck});
  EXPECT_TRUE(TakePrefetchedPicture(deck).has_value());
  EXPECT_TRUE(TakePrefetchedPicture(deck).has_value());  // listed twice
  EXPECT_FALSE(TakePrefetchedPicture(deck).has_value());
  EXPECT_FALSE(TakePrefetchedPicture("Resource/title.png").has_value());
  EXPECT_TRUE(TakePrefetchedPicture(sea).has_value());
  EXPECT_FALSE(TakePrefetchedPicture(sea).has_value());

  // A new start forgets the old list.
  StartPicturePrefetch({sea});
  EXPECT_FALSE(TakePrefetchedPicture(deck).has_value());
  EXPECT_TRUE(TakePrefetchedPicture(sea).has_value());
}

TEST_F(PicturePrefetchTest, UnreadableFilesAnswerNothingAndStoppingFreesTheRest) {
  char pattern[] = "/tmp/brinebash-prefetch-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path folder = pattern;
  const std::string broken = (folder / "broken.png").string();
  std::ofstream(broken) << "\x89PNG\r\n\x1a\n but nothing else";
  const std::vector<std::string> pictures = GamePictureFiles();
  std::vector<std::string> list = {broken, (folder / "missing.png").string()};
  list.insert(list.end(), pictures.begin(), pictures.end());
  StartPicturePrefetch(list);
  EXPECT_FALSE(TakePrefetchedPicture(broken).has_value());
  EXPECT_FALSE(TakePrefetchedPicture((folder / "missing.png").string()).has_value());
  // The rest are left untaken, some read, some not: stopping must free them
  // all and leave nothing to take.
  StopPicturePrefetch();
  EXPECT_FALSE(TakePrefetchedPicture(pictures.front()).has_value());
  StopPicturePrefetch();  // twice is harmless
  fs::remove_all(folder);
}

}  // namespace
