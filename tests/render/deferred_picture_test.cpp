// Pictures whose reading waits for their first draw: the size is there at
// once, the texture only once drawn or read in idle time, the frame drawn is
// the same as with a picture loaded at once, and a picture that turns out
// damaged still stops the program with the texture message.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "render/sprite.h"
#include "render/texture.h"
#include "support/gl_window.h"

namespace {

namespace fs = std::filesystem;

class DeferredPictureTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(EnsureGlWindow()); }
  void TearDown() override {
    SetPictureReadsDeferred(false);
    while (ReadDeferredPictures(1u << 30)) {
    }
    while (TakePictureToPrime() != nullptr) {
    }
  }
};

std::vector<uint8_t> FrameOf(Texture* texture) {
  ClearGlFrame();
  DrawSprite(texture, 100, 50, 0, 0, 0);
  return ReadFrame();
}

TEST_F(DeferredPictureTest, DrawsTheSameFrameAsAPictureLoadedAtOnce) {
  // With alpha and wide enough to be drawn by its spans; and plain RGB.
  for (const char* path : {"Resource/title.png", "Resource/sea.png", "Resource/menu/menu_play.png"}) {
    SCOPED_TRACE(path);
    Texture* eager = LoadTexture(path);
    SetPictureReadsDeferred(true);
    const int live = LiveGlTextureCount();
    Texture* deferred = LoadTexture(path);
    SetPictureReadsDeferred(false);

    EXPECT_EQ(deferred->width, eager->width);
    EXPECT_EQ(deferred->height, eager->height);
    EXPECT_EQ(deferred->glName, 0u);
    EXPECT_EQ(DeferredPictureCount(), 1u);
    EXPECT_EQ(LiveGlTextureCount(), live);

    const std::vector<uint8_t> expected = FrameOf(eager);
    EXPECT_TRUE(FrameOf(deferred) == expected) << "the frames differ";
    EXPECT_NE(deferred->glName, 0u);
    EXPECT_EQ(DeferredPictureCount(), 0u);
    EXPECT_EQ(LiveGlTextureCount(), live + 1);
    EXPECT_EQ(deferred->spans.visibleLeft, eager->spans.visibleLeft);
    EXPECT_EQ(deferred->spans.visibleRight, eager->spans.visibleRight);
    EXPECT_EQ(deferred->spans.opaqueLeft, eager->spans.opaqueLeft);
    EXPECT_EQ(deferred->spans.opaqueRight, eager->spans.opaqueRight);
    DestroyTexture(eager);
    DestroyTexture(deferred);
  }
}

TEST_F(DeferredPictureTest, IdleReadsGoInLoadOrderWithinTheirBudget) {
  SetPictureReadsDeferred(true);
  Texture* small = LoadTexture("Resource/black.png");
  Texture* big = LoadTexture("Resource/deck.png");
  Texture* dropped = LoadTexture("Resource/sea.png");
  Texture* last = LoadTexture("Resource/credit.png");
  SetPictureReadsDeferred(false);
  ASSERT_EQ(DeferredPictureCount(), 4u);

  // A texture destroyed before it was read is simply forgotten.
  DestroyTexture(dropped);
  EXPECT_EQ(DeferredPictureCount(), 3u);

  // The budget is spent after the small one but the big one still goes:
  // at least one a call, none cut short.
  EXPECT_TRUE(ReadDeferredPictures(small->width * small->height + 1));
  EXPECT_NE(small->glName, 0u);
  EXPECT_NE(big->glName, 0u);
  EXPECT_EQ(last->glName, 0u);
  EXPECT_FALSE(ReadDeferredPictures(1));
  EXPECT_NE(last->glName, 0u);
  EXPECT_FALSE(ReadDeferredPictures(1));

  // What was read waits for priming one at a time, in the order read; a
  // texture destroyed meanwhile is dropped from the wait.
  EXPECT_EQ(TakePictureToPrime(), small);
  DestroyTexture(big);
  EXPECT_EQ(TakePictureToPrime(), last);
  EXPECT_EQ(TakePictureToPrime(), nullptr);
  for (Texture* t : {small, last}) DestroyTexture(t);
}

TEST(DeferredPictureDeathTest, APictureDamagedPastItsHeaderStopsTheProgramAtItsDraw) {
  // Each death test's child runs this test again: it takes the parent's
  // folder from the environment, as a folder of its own would outlive it.
  constexpr const char* kFolderVariable = "BRINEBASH_DEFERRED_TEST_FOLDER";
  const bool child = !GTEST_FLAG_GET(internal_run_death_test).empty();
  fs::path folder;
  if (child && std::getenv(kFolderVariable)) {
    folder = std::getenv(kFolderVariable);
  } else {
    char pattern[] = "/tmp/brinebash-deferred-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = pattern;
    setenv(kFolderVariable, pattern, 1);
  }
  const std::string damaged = (folder / "damaged.png").string();
  if (!child) {
    std::ifstream in("Resource/credit.png", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream(damaged, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
  }

  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto loadDeferred = [](const std::string& path) {
    EnsureGlWindow();
    SetPictureReadsDeferred(true);
    return LoadTexture(path.c_str());
  };
  EXPECT_EXIT(
      {
        Texture* texture = loadDeferred(damaged);
        std::fprintf(stderr, "loaded\n");
        DrawSprite(texture, 0, 0, 0, 0, 0);
      },
      ::testing::ExitedWithCode(1), "loaded\n.*InvTexture:10: Assertion `texture != NULL' failed");
  // A file without a PNG header is not deferred: it fails at its load.
  EXPECT_EXIT(loadDeferred((folder / "missing.png").string()), ::testing::ExitedWithCode(1),
              "InvTexture:10: Assertion `texture != NULL' failed");
  unsetenv(kFolderVariable);
  fs::remove_all(folder);
}

}  // namespace
