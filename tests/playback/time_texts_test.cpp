// The elapsed and remaining time texts.
#include <gtest/gtest.h>

#include "platform/text.h"
#include "playback/time_text.h"

namespace {

// Checks time formatting and the remaining-time arithmetic together, using positions and durations
// in whole seconds.
struct TimeCase {
  int seconds;
  int duration;
  const char* elapsed;
  const char* remaining;
};

std::string Text(int seconds) {
  char16_t text[32];
  FormatTimeText(seconds, text, 32);
  return plat::ToUtf8(text);
}

TEST(TimeTexts, ElapsedAndRemainingAsTheNowPlayingViewShowsThem) {
  // Remaining is position minus duration, negative while time is left: 65 - 232 = -167, or -2:47.
  // A positive difference comes out one lower, so 233 - 232 gives 0 and 600 - 0 gives 599, or
  // 9:59.
  const TimeCase cases[] = {
      {65, 232, "1:05", "-2:47"},
      {0, 232, "0:00", "-3:52"},
      {232, 232, "3:52", "0:00"},    // at the very end
      {233, 232, "3:53", "0:00"},    // one second past a known duration
      {600, 0, "10:00", "9:59"},     // no known duration
      {-5, 0, "-0:05", "-0:05"},
      {-70, 0, "-1:10", "-1:10"},
      {59, 60, "0:59", "-0:01"},
  };
  for (const TimeCase& c : cases) {
    EXPECT_EQ(Text(c.seconds), c.elapsed) << c.seconds;
    EXPECT_EQ(Text(RemainingSeconds(c.seconds, c.duration)), c.remaining) << c.seconds << " of " << c.duration;
  }
}

TEST(TimeTexts, ExtremePositionsStayInRange) {
  // Both differences overflow an int and must clamp to its nearest limit.
  EXPECT_EQ(RemainingSeconds(-2147483647 - 1, 2147483647), -2147483647 - 1);
  EXPECT_EQ(RemainingSeconds(2147483647, -2147483647 - 1), 2147483647);
  EXPECT_EQ(Text(-2147483647 - 1), "-35791394:08");
}

}  // namespace
