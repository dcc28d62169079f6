// What every view counts as a tap, as a double tap and as a release on the
// minimising corner.
#include <gtest/gtest.h>

#include "gfx/program_screen.h"
#include "platform/clock.h"
#include "views/kinetic.h"
#include "views/list_views.h"

namespace {

class Taps : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::ClockUseVirtual(true);
    ResetKineticState();
    ResetProgramScreen();
    Screen().layout.ScreenWidth = 480;
    Screen().layout.ScreenHeight = 640;
  }
  void TearDown() override {
    ResetKineticState();
    ResetProgramScreen();
  }
};

TEST_F(Taps, ATapLiftsWithinTwentyPixelsOnBothAxesAfterMoreThanThirtyMs) {
  const struct {
    uint32_t heldMs;
    int32_t dx, dy;
    bool dragging, tap;
  } cases[] = {
      {31, 0, 0, true, true},    {30, 0, 0, true, false},   {31, 19, -19, true, true},
      {31, 20, 0, true, false},  {31, 0, -20, true, false}, {31, -19, 19, true, true},
      {500, 0, 0, false, false},  // the press started no drag
  };
  for (const auto& c : cases) {
    BeginDrag(100, 200, true);
    Kinetic().dragging = c.dragging;
    plat::ClockAdvance(c.heldMs);
    EXPECT_EQ(IsTap(100 + c.dx, 200 + c.dy), c.tap) << c.heldMs << " ms, " << c.dx << "," << c.dy;
  }
}

TEST_F(Taps, ASecondTapWithinTwoHundredFiftyMsAndFortyPixelsIsADoubleTap) {
  const struct {
    uint32_t laterMs;
    int32_t dx, dy;
    bool second;
  } cases[] = {
      {249, 0, 0, true},   {250, 0, 0, false}, {100, 39, -39, true},
      {100, 40, 0, false}, {100, 0, 40, false}, {100, -39, 39, true},
  };
  for (const auto& c : cases) {
    plat::ClockAdvance(1000);
    TapMemory previous;
    ASSERT_FALSE(IsSecondTap(previous, 200, 300));  // the first tap is remembered
    const TapMemory first = previous;
    EXPECT_EQ(first.tick, plat::GetTickCount());
    plat::ClockAdvance(c.laterMs);
    EXPECT_EQ(IsSecondTap(previous, 200 + c.dx, 300 + c.dy), c.second) << c.laterMs << " ms, " << c.dx << "," << c.dy;
    if (c.second) {
      // A double tap is not remembered: a third tap at once is no double tap of it.
      EXPECT_EQ(previous.tick, first.tick);
      EXPECT_EQ(previous.x, first.x);
    } else {
      EXPECT_EQ(previous.tick, plat::GetTickCount());
      EXPECT_EQ(previous.x, 200 + c.dx);
      EXPECT_EQ(previous.y, 300 + c.dy);
    }
  }
}

TEST_F(Taps, TheMinimisingCornerIsTheStatusBarsRightEnd) {
  const struct {
    int32_t x, y;
    bool corner;
  } cases[] = {
      {479, 0, true}, {421, 31, true}, {420, 10, false}, {450, 32, false}, {0, 0, false},
  };
  for (const auto& c : cases) EXPECT_EQ(InMinimiseCorner(c.x, c.y), c.corner) << c.x << "," << c.y;
  Screen().layout.ScreenWidth = 640;  // it follows the screen's width when the screen turns
  EXPECT_FALSE(InMinimiseCorner(479, 0));
  EXPECT_TRUE(InMinimiseCorner(600, 0));
}

}  // namespace
