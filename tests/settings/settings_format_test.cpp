#include "settings/settings_format.h"

#include <gtest/gtest.h>

namespace {

TEST(SettingsFormat, ReadsKnownKeysAndKeepsEverythingElse) {
  Settings values;
  std::vector<std::string> problems;
  auto lines = ParseSettings(
      "# mine\r\nvolume = 40\nmute=yes\n  shake =  half  # calmer\ncolour = green\n\n", values,
      problems);
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(values.volume, 40);
  EXPECT_TRUE(values.muted);
  EXPECT_EQ(values.shake, ShakeLevel::Half);

  values.volume = 70;
  EXPECT_EQ(RenderSettings(lines, values),
            "# mine\nvolume = 70\nmute = yes\nshake = half\ncolour = green\n\n");
}
}  // namespace
