// The rotation mapping of touch points and arrow keys between the system's
// display orientation and the drawing angle.
#include <gtest/gtest.h>

#include <utility>

#include "gfx/program_screen.h"
#include "platform/screen.h"
#include "views/list_views.h"

namespace {

class TouchMappingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramScreen();
    Screen().layout.ScreenWidth = 480;
    Screen().layout.ScreenHeight = 640;
  }
  void TearDown() override { ResetProgramScreen(); }
  static void Angles(int s, int d) {
    Screen().SystemOrientation = s;
    Screen().DrawAngle = d;
  }
};

TEST_F(TouchMappingTest, TouchPointsFollowTheTable) {
  struct Case {
    int s, d;
    int x, y;    // in
    int ex, ey;  // out
  };
  // W = 480, H = 640; the point (10, 30).
  const Case cases[] = {
      {0, 1, 10, 30, 480 - 30, 10},        // (W - y, x)
      {0, 4, 10, 30, 30, 640 - 10},        // (y, H - x)
      {1, 0, 10, 30, 30, 640 - 10},        // (y, H - x)
      {1, 4, 10, 30, 480 - 10, 640 - 30},  // (W - x, H - y)
      {4, 0, 10, 30, 480 - 30, 10},        // (W - y, x)
      {4, 1, 10, 30, 480 - 10, 640 - 30},  // (W - x, H - y)
      {0, 0, 10, 30, 10, 30},
      {1, 1, 10, 30, 10, 30},
      {4, 4, 10, 30, 10, 30},
      {2, 0, 10, 30, 10, 30},  // 180 degrees: as 0
      {0, 2, 10, 30, 10, 30},
      {2, 2, 10, 30, 10, 30},
      {2, 1, 10, 30, 480 - 30, 10},  // the album flow entered on a system turned by 180
      {2, 4, 10, 30, 30, 640 - 10},
      {1, 2, 10, 30, 30, 640 - 10},
      // The physical top-left corner with the device turned by 90 degrees.
      {1, 0, 0, 0, 0, 640},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "s=" << c.s << " d=" << c.d << " (" << c.x << ", " << c.y << ")");
    Angles(c.s, c.d);
    int32_t x = c.x, y = c.y;
    MapTouchPoint(x, y);
    EXPECT_EQ(x, c.ex);
    EXPECT_EQ(y, c.ey);
  }
}

// A front end reports a click on the physical screen as the system would with
// its display turned; the program's mapping takes it back to the very pixel
// clicked, the portrait it draws upright at any start-up orientation.
TEST_F(TouchMappingTest, ASystemPointOfAPhysicalPixelMapsBackToThatPixel) {
  const int physical[][2] = {{0, 0}, {479, 0}, {0, 639}, {479, 639}, {240, 572}, {68, 240}, {30, 65}};
  for (const int s : {0, 1, 2, 4}) {
    Angles(s, 0);
    for (const auto& p : physical) {
      SCOPED_TRACE(testing::Message() << "s=" << s << " (" << p[0] << ", " << p[1] << ")");
      int x = p[0], y = p[1];
      plat::PhysicalToSystemPoint(s, 480, 640, &x, &y);
      if (s == 1 || s == 4) {
        EXPECT_NE(std::make_pair(x, y), std::make_pair(p[0], p[1])) << "not turned";
      }
      int32_t mx = x, my = y;
      MapTouchPoint(mx, my);
      EXPECT_EQ(mx, p[0]);
      EXPECT_EQ(my, p[1]);
    }
  }
}

// An arrow key along the physical screen, reported as the turned system would,
// comes back from the program's arrow-key mapping as that direction, as a
// point does (the portrait drawn upright at any start-up orientation).
TEST_F(TouchMappingTest, ASystemArrowOfAPhysicalDirectionMapsBackToIt) {
  for (const int s : {0, 1, 2, 4}) {
    Angles(s, 0);
    for (unsigned physical = 37; physical <= 40; ++physical) {
      SCOPED_TRACE(testing::Message() << "s=" << s << " key " << physical);
      unsigned key = plat::PhysicalToSystemArrow(s, physical);
      if (s == 1 || s == 4) {
        EXPECT_NE(key, physical) << "not turned";
      }
      MapArrowKey(key);
      EXPECT_EQ(key, physical);
    }
    EXPECT_EQ(plat::PhysicalToSystemArrow(s, 0x0D), 0x0Du);
  }
}

TEST_F(TouchMappingTest, ArrowKeysTurnAndOtherKeysStay) {
  constexpr unsigned L = 37, U = 38, R = 39, D = 40;
  struct Case {
    int s, d;
    unsigned left, up, right, down;  // what each arrow becomes
  };
  const Case cases[] = {
      {0, 1, U, R, D, L}, {4, 0, U, R, D, L},  // left -> up, up -> right, right -> down, down -> left
      {0, 4, D, L, U, R}, {1, 0, D, L, U, R},  // left -> down, up -> left, right -> up, down -> right
      {1, 4, R, D, L, U}, {4, 1, R, D, L, U},  // each to its opposite
      {2, 1, U, R, D, L}, {2, 4, D, L, U, R},  // 180 degrees as 0
      {0, 0, L, U, R, D}, {2, 0, L, U, R, D}, {2, 2, L, U, R, D}, {1, 1, L, U, R, D},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "s=" << c.s << " d=" << c.d);
    Angles(c.s, c.d);
    const unsigned in[4] = {L, U, R, D};
    const unsigned want[4] = {c.left, c.up, c.right, c.down};
    for (int i = 0; i < 4; ++i) {
      unsigned key = in[i];
      MapArrowKey(key);
      EXPECT_EQ(key, want[i]) << "key " << in[i];
    }
    for (unsigned other : {0x0Du, 0x24u, 0x29u, 0x75u}) {
      unsigned key = other;
      MapArrowKey(key);
      EXPECT_EQ(key, other);
    }
  }
}

}  // namespace
