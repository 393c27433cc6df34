// The words of the watching bar: the clock of the time and the length, and
// the speed with the font's fractions and times sign (read as Latin-1).

#include "frontend/watch_bar.h"

#include <gtest/gtest.h>

namespace {

TEST(WatchBarTest, TimesAndSpeedsReadAsWritten) {
  struct Clock {
    uint64_t time, length;
    const char* text;
  } clocks[] = {{0, 14'900, "0:00 / 0:14"},
                {65'999, 207'867, "1:05 / 3:27"},
                {600'000, 3'599'999, "10:00 / 59:59"}};
  for (const Clock& c : clocks) EXPECT_EQ(WatchTimeText(c.time, c.length), c.text);

  struct Speed {
    int32_t quarters;
    bool paused;
    const char* text;
  } speeds[] = {{1, false, "\xBC\xD7"}, {2, false, "\xBD\xD7"}, {4, false, "1\xD7"},
                {32, false, "8\xD7"},   {32, true, "Paused"}};
  for (const Speed& s : speeds) EXPECT_EQ(WatchSpeedText(s.quarters, s.paused), s.text);
}

TEST(WatchBarTest, ShowsFullyThenFadesToNothing) {
  EXPECT_EQ(WatchBarAlpha(kWatchBarShown + kWatchBarFade), 1.0f);
  EXPECT_EQ(WatchBarAlpha(kWatchBarFade), 1.0f);
  EXPECT_FLOAT_EQ(WatchBarAlpha(kWatchBarFade / 2), 0.5f);
  EXPECT_EQ(WatchBarAlpha(0.0), 0.0f);
}

}  // namespace
