// The rectangle of the hit regions and highlights: left and top inclusive, right
// and bottom exclusive.
#include "gfx/rect.h"

#include <gtest/gtest.h>

namespace {

TEST(Rect, HoldsItsLeftAndTopEdgesButNotItsRightAndBottomOnes) {
  const Rect r{10, 20, 30, 50};
  // Each miss crosses one edge only, so no other side can mask a wrong comparison: (30, 49) fails
  // on x alone.
  const struct {
    int32_t x, y;
    bool held;
  } cases[] = {
      {10, 20, true},  {29, 49, true},  {30, 20, false}, {10, 50, false}, {9, 20, false},
      {10, 19, false}, {29, 50, false}, {30, 49, false}, {20, 35, true},
  };
  for (const auto& c : cases) EXPECT_EQ(r.Holds(c.x, c.y), c.held) << c.x << "," << c.y;
}

TEST(Rect, AnEmptyOrInvertedRectangleHoldsNothing) {
  for (const Rect r : {Rect{5, 5, 5, 9}, Rect{5, 5, 9, 5}, Rect{9, 9, 5, 5}, Rect{}}) {
    // Runs past the largest edge, 9, and also tries points between swapped edges, such as (7, 7).
    for (int32_t x = 0; x < 12; ++x)
      for (int32_t y = 0; y < 12; ++y) EXPECT_FALSE(r.Holds(x, y)) << x << "," << y;
  }
}

TEST(Rect, SizedFromACornerAndASize) {
  // As constexpr, this compiles only if RectSized can run at compile time; right is -4 + 10 = 6.
  constexpr Rect r = RectSized(-4, 7, 10, 3);
  EXPECT_EQ(r.left, -4);
  EXPECT_EQ(r.right, 6);
  EXPECT_EQ(r.top, 7);
  EXPECT_EQ(r.bottom, 10);
  EXPECT_EQ(r.Width(), 10);
  EXPECT_EQ(r.Height(), 3);
  // Last column and row inside: 6 - 1 and 10 - 1.
  EXPECT_TRUE(r.Holds(5, 9));
  EXPECT_FALSE(r.Holds(6, 9));
}

}  // namespace
