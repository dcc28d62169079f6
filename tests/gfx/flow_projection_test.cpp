#include <gtest/gtest.h>

#include <set>

#include "gfx/flow_projection.h"
#include "gfx/pixel.h"
#include "tests/gfx/gfx_fixtures.h"

namespace {

constexpr uint16_t TurnedFill = 0x1010;

uint16_t Cover(int x, int y) { return uint16_t(((x & 31) << 11) | ((y & 63) << 5) | 0x1F); }
uint16_t Dark(uint16_t p) { return PixelDarken(p, 20, Rgb565SpreadShift, Rgb565SpreadMask); }

// First and last row of column x that differ from the fill, or {-1, -1}.
std::pair<int, int> ColumnSpan(const OwnedSurface& s, int x, int rows, uint16_t fill) {
  int first = -1, last = -1;
  for (int y = 0; y < rows; ++y)
    if (s.at(x, y) != fill && !(x == 0 && y == 0)) {
      if (first < 0) first = y;
      last = y;
    }
  return {first, last};
}

TEST(FlowCorners, FlatAndTurned) {
  struct Case {
    int w, h, steps, side;
    FlowQuad q;
  } cases[] = {
      {200, 200, 0, 1, {0, 0, 190, 0, 0, 194, 190, 194}},
      {200, 200, 4, 1, {0, 24, 100, 0, 0, 164, 100, 188}},
      {200, 200, 4, 0, {100, 0, 0, 24, 100, 188, 0, 164}},
      {264, 264, 1, 1, {0, 8, 212, 0, 0, 240, 212, 248}},
  };
  for (const auto& c : cases) {
    FlowQuad q = FlowCorners(c.w, c.h, c.steps, c.side);
    EXPECT_EQ(std::vector<int>({q.x1, q.y1, q.x2, q.y2, q.x3, q.y3, q.x4, q.y4}),
              std::vector<int>({c.q.x1, c.q.y1, c.q.x2, c.q.y2, c.q.x3, c.q.y3, c.q.x4, c.q.y4}))
        << c.w << " steps " << c.steps << " side " << c.side;
  }
}

TEST(SurfaceProject, FlatCoverWithReflection) {
  OwnedDisplay d(4, 4);
  OwnedSurface cover, out;
  MakeSurface(cover.s, 200, 200, Cover);
  ASSERT_TRUE(SurfaceProject(out.s, d.d, cover.s, FlowCorners(200, 200, 0, 1), FlowFillFlat, true));
  ASSERT_EQ(out.s.width, 190);
  ASSERT_EQ(out.s.height, 291);
  EXPECT_EQ(out.s.alphaSize, 0u);
  EXPECT_EQ(out.at(0, 0), 0);  // the key
  // Row i samples source row i * 262 >> 8, column k samples k * 268 >> 8.
  for (auto [x, y] : {std::pair{10, 50}, std::pair{189, 194}, std::pair{1, 0}, std::pair{100, 120}})
    EXPECT_EQ(out.at(x, y), Cover((x * 268) >> 8, (y * 262) >> 8)) << x << "," << y;
  // Rows 195 - 290 mirror rows 194 down to 99, darkened to 20/32.
  for (int j = 0; j <= 95; ++j)
    for (int x : {0, 77, 189}) ASSERT_EQ(out.at(x, 195 + j), Dark(out.at(x, 194 - j))) << x << "," << j;
}

TEST(SurfaceProject, TurnedCoverOnBothSides) {
  OwnedDisplay d(4, 4);
  OwnedSurface cover, right, left;
  MakeSurface(cover.s, 200, 200, Cover);
  ASSERT_TRUE(SurfaceProject(right.s, d.d, cover.s, FlowCorners(200, 200, 4, 1), FlowFillTurned, true));
  ASSERT_EQ(right.s.width, 100);
  ASSERT_EQ(right.s.height, 188 + 94);
  EXPECT_EQ(right.at(0, 0), TurnedFill);
  const int rows = right.s.height;
  auto imageSpan = [&](const OwnedSurface& s, int x) {
    // The image part of a column ends where its darkened mirror starts.
    auto span = ColumnSpan(s, x, rows, TurnedFill);
    return std::pair{span.first, span.first < 0 ? -1 : span.second - 94};
  };
  EXPECT_EQ(imageSpan(right, 0), std::pair(24, 164));
  EXPECT_EQ(imageSpan(right, 99), std::pair(0, 187));
  // Column 0: source column 0 stretched over 141 rows; the mirror below row 164.
  EXPECT_EQ(right.at(0, 24), Cover(0, 0));
  EXPECT_EQ(right.at(0, 164), Cover(0, (140 * ((200 * 256) / 141)) >> 8));
  EXPECT_EQ(right.at(0, 165), Dark(right.at(0, 164)));
  EXPECT_EQ(right.at(0, 258), Dark(right.at(0, 71)));
  EXPECT_EQ(right.at(0, 259), TurnedFill);
  // Column 50 spans rows 12 - 175 (n = 164): source column 100, row 88 * 312 >> 8.
  EXPECT_EQ(imageSpan(right, 50), std::pair(12, 175));
  EXPECT_EQ(right.at(50, 100), Cover(100, 107));

  ASSERT_TRUE(SurfaceProject(left.s, d.d, cover.s, FlowCorners(200, 200, 4, 0), FlowFillTurned, true));
  ASSERT_EQ(left.s.width, 100);
  ASSERT_EQ(left.s.height, 282);
  EXPECT_EQ(imageSpan(left, 0), std::pair(1, 187));  // rows 0 - 187, (0, 0) being the key
  EXPECT_EQ(left.at(0, 0), TurnedFill);
  EXPECT_EQ(left.at(0, 1), Cover(0, (200 * 256 / 188) >> 8));
  EXPECT_EQ(imageSpan(left, 99), std::pair(23, 164));
  // The mirror image of the right-hand shape, to within the truncated edge steps.
  for (int x = 1; x < 100; ++x) {
    std::pair<int, int> a = imageSpan(left, x);
    std::pair<int, int> b = imageSpan(right, 99 - x);
    EXPECT_LE(std::abs(a.first - b.first), 1) << x;
    EXPECT_LE(std::abs(a.second - b.second), 1) << x;
  }
}

TEST(SurfaceProject, RefusedQuadsAndNoReflection) {
  OwnedDisplay d(4, 4);
  OwnedSurface cover, out;
  MakeSurface(cover.s, 20, 20, Cover);
  ASSERT_TRUE(SurfaceProject(out.s, d.d, cover.s, 0, 0, 10, 0, 0, 15, 10, 15, 0, false));
  EXPECT_EQ(out.s.width, 10);
  EXPECT_EQ(out.s.height, 15);  // exactly M without the mirror
  EXPECT_FALSE(SurfaceProject(out.s, d.d, cover.s, 0, 0, 10, 2, 1, 15, 10, 14, 0, true));
  EXPECT_EQ(out.s.width, 0);
  EXPECT_EQ(out.s.height, 0);
  OwnedSurface none;
  EXPECT_FALSE(SurfaceProject(out.s, d.d, none.s, FlowCorners(20, 20, 0, 1), 0, true));
}

TEST(SurfaceProject, HostileCornersStayInsideThePlanes) {
  // Odd corners give the size of the rules or a refusal, and every output
  // pixel is the fill, a cover pixel or a darkened cover pixel (ASan checks
  // the accesses).
  OwnedDisplay d(4, 4);
  OwnedSurface cover, out;
  MakeSurface(cover.s, 9, 7, Cover);
  std::set<uint16_t> allowed{TurnedFill, Dark(TurnedFill)};
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 9; ++x) allowed.insert({Cover(x, y), Dark(Cover(x, y))});
  struct Case {
    FlowQuad q;
    bool ok;
    int width, heightMirrored, height;
  } cases[] = {
      {{-50, 0, 30, 0, 40, 20, -10, 20}, true, 40, 30, 20},  // edges leaving the left side
      {{0, -40, 30, -5, 0, 10, 30, 25}, true, 30, 38, 25},   // vertical edges above the top
      {{0, 30, 12, 0, 0, 2, 12, 40}, true, 12, 60, 40},      // crossed top and bottom
      {{0, 0, 0, 0, 0, 0, 0, 0}, false, 0, 0, 0},            // no width
      {{5, 0, 5, 0, 5, 3, 5, 3}, true, 5, 5, 3},             // one column
      {{0, 0, 1, 0, 0, 0, 1, 0}, true, 1, 0, 0},             // one row
      {{0, 0, 50000, 0, 0, 50000, 50000, 50000}, false, 0, 0, 0},  // a plane beyond 4 GiB
  };
  for (const auto& c : cases)
    for (bool mirror : {true, false}) {
      SCOPED_TRACE(testing::Message() << c.q.x1 << "," << c.q.y1 << " " << c.q.x2 << "," << c.q.y2 << " " << c.q.x3
                                      << "," << c.q.y3 << " " << c.q.x4 << "," << c.q.y4 << " mirror " << mirror);
      ASSERT_EQ(SurfaceProject(out.s, d.d, cover.s, c.q, FlowFillTurned, mirror), c.ok);
      ASSERT_EQ(out.s.width, c.width);
      ASSERT_EQ(out.s.height, mirror ? c.heightMirrored : c.height);
      for (int i = 0; i < out.s.width * out.s.height; ++i) ASSERT_TRUE(allowed.count(out.s.pixels[i])) << i;
    }
}

TEST(SurfaceProject, EdgesLongerThanTheIntegerRange) {
  // Corner differences that do not fit in 32 bits: the edge steps are taken in
  // 64 bits, and only the part of each span inside the output is written.
  OwnedDisplay d(4, 4);
  OwnedSurface cover, out;
  MakeSurface(cover.s, 9, 7, Cover);
  // Rows from far left of the output to column 4: every sample is source column 0.
  ASSERT_TRUE(SurfaceProject(out.s, d.d, cover.s, INT32_MIN + 1, 0, 4, 0, 4, 3, 4, 3, 0, false));
  ASSERT_EQ(out.s.width, 4);
  ASSERT_EQ(out.s.height, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = y == 0 ? 1 : 0; x < 4; ++x) EXPECT_EQ(out.at(x, y), Cover(0, (y * (7 * 256 / 4)) >> 8)) << x << "," << y;
  // Columns whose top edge starts far above the output: source row 0 fills them.
  ASSERT_TRUE(SurfaceProject(out.s, d.d, cover.s, 0, INT32_MIN + 1, 4, 0, 0, 3, 4, 3, 0, false));
  ASSERT_EQ(out.s.width, 4);
  ASSERT_EQ(out.s.height, 3);
  for (int y = 1; y < 3; ++y) EXPECT_EQ(out.at(0, y), Cover(0, 0)) << y;
}

TEST(PlaceFlowCover, PositionsOnTheScreen) {
  OwnedDisplay d(4, 4);
  OwnedSurface cover, fallback, projected;
  MakeSurface(cover.s, 264, 264, Cover);
  MakeSurface(fallback.s, 264, 200, Cover);
  FlowPlacement place{&d.d, &fallback.s, 480, 172, 400, 32};
  struct Case {
    int steps, side, loadState, minY;
    int width, x, y;
  } cases[] = {
      {4, 1, 1, 32, 134, 327, 68},
      {4, 0, 2, 32, 134, 19, 68},
      {0, 1, 1, 32, 251, 114, 68},
      {0, 0, 1, 100, 251, 114, 100},   // never above the album flow's minimum y
      {4, 1, 0, 32, 134, 327, 100},    // not loaded: the default cover, 200 high
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "steps " << c.steps << " side " << c.side << " state " << c.loadState);
    FlowCover entry{&cover.s, c.loadState, &projected.s, -1, -1, -1};
    place.flowMinY = c.minY;
    PlaceFlowCover(entry, c.steps, c.side, place);
    EXPECT_EQ(entry.steps, c.steps);
    EXPECT_EQ(projected.s.width, c.width);
    EXPECT_EQ(entry.x, c.x);
    EXPECT_EQ(entry.y, c.y);
    EXPECT_EQ(projected.at(0, 0), TurnedFill);
  }
}

}  // namespace
