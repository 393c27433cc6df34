#include <gtest/gtest.h>

#include "render/texture.h"
#include "shell/check.h"

namespace {

int Answer() { return 41; }

TEST(FatalCheckDeathTest, FailedCheckNamesExpressionSourceAndLineAndFails) {
  EXPECT_EXIT(BB_CHECK_AT(Answer() == 42, "main", 7), ::testing::ExitedWithCode(1),
              "main:7: Assertion `Answer\\(\\) == 42' failed");
}

TEST(FatalCheckDeathTest, MissingPictureStopsWithTheTextureMessage) {
  EXPECT_EXIT(LoadTexture("Resource/no-such-picture.png"), ::testing::ExitedWithCode(1),
              "InvTexture:10: Assertion `texture != NULL' failed");
}

TEST(FatalCheckTest, PassingCheckContinues) {
  int n = 0;
  BB_CHECK(++n == 1);
  EXPECT_EQ(n, 1);  // the expression is evaluated exactly once
}

}  // namespace
