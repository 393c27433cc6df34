/*
 * Death tests for the fatal check. A failed BB_CHECK_AT exits with code 1 and prints the given
 * source name and line with the expression's text. Loading a missing or broken picture stops with
 * the texture check's message. A passing check evaluates its expression once and the program goes
 * on.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "render/texture.h"
#include "shell/check.h"

namespace {

// Returns 41 so that the check at 620 fails.
int Answer() { return 41; }

TEST(FatalCheckDeathTest, FailedCheckNamesExpressionSourceAndLineAndFails) {
  // The source name and line are passed in and appear in the message. The parentheses are escaped
  // because the expected text is a regular expression.
  EXPECT_EXIT(BB_CHECK_AT(Answer() == 42, "main", 7), ::testing::ExitedWithCode(1),
              "main:7: Assertion `Answer\\(\\) == 42' failed");
}

TEST(FatalCheckDeathTest, MissingPictureStopsWithTheTextureMessage) {
  // The message comes from LoadTexture's own check, so it names that check's source and line, not
  // this test.
  EXPECT_EXIT(LoadTexture("Resource/no-such-picture.png"), ::testing::ExitedWithCode(1),
              "InvTexture:10: Assertion `texture != NULL' failed");
}

TEST(FatalCheckTest, PassingCheckContinues) {
  int n = 0;
  BB_CHECK(++n == 1);
  EXPECT_EQ(n, 1);  // the expression is evaluated exactly once
}

}  // namespace

namespace {

TEST(FatalCheckDeathTest, CorruptPictureStopsWithTheTextureMessage) {
  char path[] = "/tmp/brinebash-corrupt-XXXXXX.png";
  // The suffix length 4 keeps ".png" at the end while mkstemps fills in the XXXXXX.
  int fd = mkstemps(path, 4);
  ASSERT_GE(fd, 0);
  // A PNG signature followed by garbage: a truncated, broken file.
  const char bytes[] = "\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDRgarbage";
  // The bytes contain embedded NULs, so the length comes from sizeof, minus only the literal's
  // closing NUL.
  ASSERT_EQ(write(fd, bytes, sizeof bytes - 1), ssize_t(sizeof bytes - 1));
  close(fd);
  EXPECT_EXIT(LoadTexture(path), ::testing::ExitedWithCode(1),
              "InvTexture:10: Assertion `texture != NULL' failed");
  unlink(path);
}

}  // namespace
