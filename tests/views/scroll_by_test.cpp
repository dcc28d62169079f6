// The list's scroll-by-delta: limits, bounce detection, the glide turning back at
// an end and the spring-back ending exactly at the end; and the glide step.
#include <gtest/gtest.h>

#include <cstdint>

#include "views/kinetic.h"
#include "views/list_screen.h"
#include "views/list_views.h"
#include "views/view_state.h"

namespace {

// Each test needs the list, view and kinetic state at its starting values, because all three are
// reached through global accessors and outlive a test. TearDown runs the same resets, so nothing
// set here leaks into tests that follow.
class ScrollByTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetListScreenState();
    ResetViewState();
    ResetKineticState();
  }
  void TearDown() override { SetUp(); }
};

// A list of 100 rows on a 640-pixel screen: resting range [-5280, 0], limits
// -5440 .. 160 (a quarter screen past either end).
void LongList(int32_t offset) {
  // The lower end works out as 320 - 5600 = -5280 and the low limit as -5440. Bounce and kinetic
  // state are left alone, so a caller that depends on them sets them itself.
  ListScreenState& in = ListScreen();
  in.ListMinOffset = 320 - 100 * 56;
  in.ListScrollLow = in.ListMinOffset - 160;
  in.ListScrollHigh = 160;
  in.ListScroll = offset;
}

// A positive delta lowers the offset: -100 with delta 30 gives -130. The distance stands for the
// glide's stored travel, and its sign shows whether the glide kept its direction or turned back.
struct Case {
  const char* name;
  int32_t offset;
  int32_t delta;
  bool dragging;
  bool bounce;
  double distance;
  // Expected.
  int32_t offsetAfter;
  bool bounceAfter;
  double distanceAfter;
};

TEST_F(ScrollByTest, LimitsBounceAndSpringBack) {
  const int32_t m = 320 - 100 * 56;
  // With m = -5280, the bottom glide goes from -5270 by 40 to -5310, which is past the end but
  // inside the limit, so the offset stands, the bounce is set and the distance flips from 40 to
  // -40. A spring-back does not overshoot: 6 - 10 would be -4, so it lands on 0 and drops both
  // bounce and distance.
  const Case cases[] = {
      {"finger moves the list up", -100, 30, true, false, 30, -130, false, 30},
      {"finger pulls the top down, bounce set", 0, -40, true, false, -40, 40, true, -40},
      {"pulled at most a quarter screen", 100, -500, true, true, -540, 160, true, -540},
      {"pushed at most a quarter screen past the bottom", m - 100, 500, true, true, 500, m - 160, true, 500},
      {"back into range while dragging clears the bounce", 20, 30, true, true, 30, -10, false, 30},
      {"a glide running past the bottom turns back", m + 10, 40, false, false, 40, m - 30, true, -40},
      {"a glide running past the top turns back", -5, -20, false, false, -20, 15, true, 20},
      {"spring-back from the top not yet home", 30, 10, false, true, 40, 20, true, 40},
      {"spring-back from the top ends exactly at 0", 6, 10, false, true, 40, 0, false, 0},
      {"spring-back from the bottom ends exactly at the end", m - 4, -10, false, true, -40, m, false, 0},
      {"spring-back from the bottom not yet home", m - 40, -10, false, true, -40, m - 30, true, -40},
  };
  for (const Case& c : cases) {
    // ScrollBy changes offset, bounce and distance in place, so every case loads all its inputs
    // again. The time starts at a nonzero 500 so that clearing it can be seen.
    SCOPED_TRACE(c.name);
    LongList(c.offset);
    ListScreen().ListBounce = c.bounce;
    KineticState& k = Kinetic();
    k.dragging = c.dragging;
    k.distanceY = c.distance;
    k.timeY = 500;
    ScrollBy(ScrollArea::List, c.delta);
    EXPECT_EQ(ListScreen().ListScroll, c.offsetAfter);
    EXPECT_EQ(ListScreen().ListBounce, c.bounceAfter);
    EXPECT_EQ(k.distanceY, c.distanceAfter);
    // Distance and time are cleared together: a finished spring-back leaves neither, while a
    // turned glide keeps its 500.
    EXPECT_EQ(k.timeY, c.distanceAfter == 0 ? 0u : 500u);
  }
}

TEST_F(ScrollByTest, ListThatFitsNeverMoves) {
  ListScreenState& in = ListScreen();
  // A lower end of 0 makes the resting range the single point 0. Both directions are tried while
  // dragging, where a longer list would be pulled past its end and bounce.
  in.ListMinOffset = 0;
  Kinetic().dragging = 1;
  ScrollBy(ScrollArea::List, 50);
  ScrollBy(ScrollArea::List, -50);
  EXPECT_EQ(in.ListScroll, 0);
  EXPECT_FALSE(in.ListBounce);
}

TEST_F(ScrollByTest, TrackPanelScrollsWithItsOwnRangeAndLeavesTheListAlone) {
  ViewState& v = Views();
  v.TrackPanelMinOffset = -200;
  v.TrackPanelScrollLow = -360;
  v.TrackPanelScrollHigh = 160;
  // The list gets an offset other than 0, so a write to the wrong area would show up.
  LongList(-77);
  Kinetic().dragging = 1;
  ScrollBy(ScrollArea::TrackPanel, 250);
  // 0 - 250 lies below the resting end of -200 but above the limit of -360, so the panel keeps the
  // full step and is marked as bouncing.
  EXPECT_EQ(v.TrackPanelScroll, -250);
  EXPECT_TRUE(v.TrackPanelBounce);
  EXPECT_EQ(ListScreen().ListScroll, -77);
  EXPECT_FALSE(ListScreen().ListBounce);
}

TEST(GlideStep, DistanceTimesFactorOverTimeTruncatedAndZeroWithoutTime) {
  // 40 * 150 / 600 = 10, and the sign of the distance carries over to the step.
  EXPECT_EQ(GlideStep(40, 600, 150.0), 10);
  EXPECT_EQ(GlideStep(-40, 600, 150.0), -10);
  EXPECT_EQ(GlideStep(3, 637, 150.0), 0);   // 0.7 truncates to 0
  EXPECT_EQ(GlideStep(-3, 637, 150.0), 0);  // toward zero, not down
  EXPECT_EQ(GlideStep(200, 0, 20.0), 0);    // no time accumulated: no step, no division
  // The quotient is 1.5e14, far beyond int32_t. The result has to be limited before the
  // conversion, since converting an out-of-range double to an integer is undefined in C++.
  EXPECT_EQ(GlideStep(1e12, 1, 150.0), INT32_MAX);
}

TEST(KineticStateTest, BeginDragClearsOnlyTheAxesItStartsAndStopFlingClearsBoth) {
  ResetKineticState();
  KineticState& k = Kinetic();
  k.distanceX = 50;
  k.timeX = 40;
  k.lastX = 7;
  k.distanceY = 60;
  k.timeY = 30;
  BeginDrag(100, 200, false);
  EXPECT_EQ(k.dragging, 1);
  EXPECT_EQ(k.downX, 100);
  EXPECT_EQ(k.downY, 200);
  EXPECT_EQ(k.lastY, 200);
  EXPECT_EQ(k.lastX, 7);  // the lists track the vertical axis only
  EXPECT_EQ(k.distanceX, 50);
  EXPECT_EQ(k.distanceY, 0);
  EXPECT_EQ(k.timeY, 0u);
  BeginDrag(10, 20, true);
  EXPECT_EQ(k.lastX, 10);
  EXPECT_EQ(k.distanceX, 0);
  EXPECT_EQ(k.timeX, 0u);
  // The second BeginDrag has just zeroed these fields, so they are filled again; otherwise the
  // checks after StopFling would pass even if it did nothing.
  k.distanceX = k.distanceY = 9;
  k.timeX = k.timeY = 9;
  StopFling();
  EXPECT_EQ(k.distanceX, 0);
  EXPECT_EQ(k.distanceY, 0);
  EXPECT_EQ(k.timeX, 0u);
  EXPECT_EQ(k.timeY, 0u);
  ResetKineticState();
}

}  // namespace
