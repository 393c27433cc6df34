/*
 * Checks that ParseSettings reads the three known keys through CRLF, missing spaces, indentation,
 * a trailing comment and an unknown key, and that RenderSettings then changes only the volume's
 * value, from "40" to "70".
 */
#include "settings/settings_format.h"

#include <gtest/gtest.h>

namespace {

TEST(SettingsFormat, ReadsKnownKeysAndKeepsEverythingElse) {
  Settings values;
  std::vector<std::string> problems;
  const std::string text =
      "# mine\r\nvolume = 40\nmute=yes\n  shake =  half  # calmer\ncolour = green\n\n";
  ParseSettings(text, values, problems);
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(values.volume, 40);
  EXPECT_TRUE(values.muted);
  EXPECT_EQ(values.shake, ShakeLevel::Half);

  values.volume = 70;
  EXPECT_EQ(RenderSettings(text, values),
            "# mine\r\nvolume = 70\nmute=yes\n  shake =  half  # calmer\ncolour = green\n\n");
}
}  // namespace
