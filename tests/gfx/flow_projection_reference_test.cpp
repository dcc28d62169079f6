// The projection against the straightforward form it was first written in (kept
// here as the reference): every row walked from its left edge, every column from
// its top, one pixel at a time. The output must stay the same pixel for pixel,
// mirror included, for the carousel's corners on covers of every size in use
// and for odd and hostile quads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "gfx/flow_projection.h"
#include "gfx/pixel.h"
#include "tests/gfx/gfx_fixtures.h"

namespace {

struct Plane {
  std::vector<uint16_t> pixels;
  int64_t width = 0, rows = 0;
  bool ok = false;
};

// The reference: the first form of the projection's two walks.
Plane ReferenceProject(const Surface& src, const FlowQuad& q, uint32_t fill, bool withReflection, unsigned sh,
                       uint32_t m) {
  Plane out;
  const bool horizontal = q.y1 == q.y2 && q.y3 == q.y4;
  const bool vertical = q.x1 == q.x3 && q.x2 == q.x4;
  if (!horizontal && !vertical) return out;
  const int64_t W = std::max({q.x1, q.x2, q.x3, q.x4});
  const int64_t M = std::max({q.y1, q.y2, q.y3, q.y4});
  const int64_t R = withReflection ? (M + 1) >> 1 : 0;
  if (W <= 0 || M < 0) return out;
  out.width = W;
  out.rows = M + 1 + R;
  out.pixels.assign(size_t(W * out.rows), uint16_t((fill & 0xFF) * 0x101));
  uint16_t* p = out.pixels.data();
  if (horizontal) {
    const int64_t span = M + 1;
    const int64_t vl = ((int64_t(q.x3) - q.x1) << FixedShift) / span;
    const int64_t vr = ((int64_t(q.x4) - q.x2) << FixedShift) / span;
    const int64_t sy = (int64_t(src.height) << FixedShift) / span;
    int64_t el = 0, er = 0, py = 0;
    for (int64_t i = 0; i <= M; ++i, el += vl, er += vr, py += sy) {
      const int64_t left = q.x1 + (el >> FixedShift), right = q.x2 + (er >> FixedShift);
      const int64_t n = right - left + 1;
      if (n <= 0) continue;
      const int64_t sx = (int64_t(src.width) << FixedShift) / n;
      for (int64_t k = std::max<int64_t>(0, -left); k < std::min<int64_t>(n, W - left); ++k)
        p[i * W + left + k] = src.pixels[(py >> FixedShift) * src.width + ((k * sx) >> FixedShift)];
    }
    for (int64_t j = 0; j + 2 <= R; ++j) {
      const int64_t i = M - j, to = M + 1 + j;
      const int64_t left = q.x1 + ((i * vl) >> FixedShift), right = q.x2 + ((i * vr) >> FixedShift);
      for (int64_t x = std::max<int64_t>(left, 0); x < std::min<int64_t>(right + 1, W); ++x)
        p[to * W + x] = PixelDarken(p[i * W + x], ReflectionAlpha, sh, m);
    }
  } else {
    const int64_t vt = ((int64_t(q.y2) - q.y1) << FixedShift) / W;
    const int64_t vb = ((int64_t(q.y4) - q.y3) << FixedShift) / W;
    const int64_t sx = (int64_t(src.width) << FixedShift) / W;
    int64_t et = 0, eb = 0, px = 0;
    for (int64_t i = 0; i < W; ++i, et += vt, eb += vb, px += sx) {
      const int64_t top = q.y1 + (et >> FixedShift), bottom = q.y3 + (eb >> FixedShift);
      const int64_t n = bottom - top + 1;
      if (n > 0) {
        const int64_t sy = (int64_t(src.height) << FixedShift) / n;
        for (int64_t k = std::max<int64_t>(0, -top); k < std::min<int64_t>(n, out.rows - top); ++k)
          p[(top + k) * W + i] = src.pixels[((k * sy) >> FixedShift) * src.width + (px >> FixedShift)];
      }
      for (int64_t k = 0; k < R; ++k) {
        const int64_t from = bottom - k, to = bottom + 1 + k;
        if (from < 0 || to < 0) continue;
        if (to >= out.rows) break;
        p[to * W + i] = PixelDarken(p[from * W + i], ReflectionAlpha, sh, m);
      }
    }
  }
  p[0] = uint16_t(fill);
  out.rows = M + R;
  out.ok = true;
  return out;
}

// A picture with no two neighbours alike and some pixels equal to the fills.
uint16_t Busy(int x, int y) {
  const uint32_t v = uint32_t(x * 7919 + y * 104729) ^ uint32_t(x * y * 31);
  if ((x + 3 * y) % 97 == 0) return 0x1010;
  return uint16_t(v * 2654435761u >> 16);
}

void ExpectSame(const Surface& src, const FlowQuad& q, uint32_t fill, bool mirror) {
  OwnedDisplay d(4, 4);
  OwnedSurface out;
  const bool ok = SurfaceProject(out.s, d.d, src, q, fill, mirror);
  const Plane want = ReferenceProject(src, q, fill, mirror, d.d.spreadShift, d.d.spreadMask);
  ASSERT_EQ(ok, want.ok);
  if (!ok) return;
  ASSERT_EQ(out.s.width, want.width);
  ASSERT_EQ(out.s.height, want.rows);
  for (int64_t y = 0; y < want.rows; ++y)
    for (int64_t x = 0; x < want.width; ++x)
      ASSERT_EQ(out.at(int(x), int(y)), want.pixels[size_t(y * want.width + x)]) << "at " << x << "," << y;
}

std::string Describe(const FlowQuad& q) {
  return testing::PrintToString(std::vector<int>{q.x1, q.y1, q.x2, q.y2, q.x3, q.y3, q.x4, q.y4});
}

TEST(SurfaceProjectAgainstReference, TheCarouselsCornersOnEveryCoverSize) {
  // Cover sizes of the layouts from 240 x 320 to 1080 x 1920, square and not.
  for (const auto& [w, h] : {std::pair{132, 132}, std::pair{264, 264}, std::pair{557, 557}, std::pair{200, 150},
                            std::pair{97, 203}}) {
    OwnedSurface cover;
    MakeSurface(cover.s, w, h, Busy);
    for (int steps = 0; steps <= 4; ++steps)
      for (int side : {0, 1})
        for (bool mirror : {true, false}) {
          const FlowQuad q = FlowCorners(w, h, steps, side);
          SCOPED_TRACE(testing::Message() << w << "x" << h << " steps " << steps << " side " << side << " "
                                          << Describe(q) << " mirror " << mirror);
          ExpectSame(cover.s, q, steps == 0 ? FlowFillFlat : FlowFillTurned, mirror);
        }
  }
}

TEST(SurfaceProjectAgainstReference, RandomAndHostileQuads) {
  OwnedSurface cover;
  MakeSurface(cover.s, 37, 23, Busy);
  std::mt19937 random(20270104);
  std::uniform_int_distribution<int> near(-60, 260), pick(0, 3);
  for (int n = 0; n < 600; ++n) {
    int v[6];
    for (int& c : v) c = near(random);
    // Vertical and horizontal trapezoids, with now and then a coordinate at an end
    // of the integer range.
    FlowQuad q = n % 2 ? FlowQuad{v[0], v[1], v[2], v[3], v[0], v[4], v[2], v[5]}
                       : FlowQuad{v[0], v[1], v[2], v[1], v[3], v[4], v[5], v[4]};
    if (n % 7 == 0) (pick(random) < 2 ? q.y1 : q.x1) = pick(random) < 2 ? INT32_MIN + 1 : INT32_MAX / 2;
    if (n % 2 && n % 7 == 0) q.x3 = q.x1;
    if (n % 2 == 0 && n % 7 == 0) q.y2 = q.y1;
    SCOPED_TRACE(Describe(q));
    const int64_t W = std::max({q.x1, q.x2, q.x3, q.x4}), M = std::max({q.y1, q.y2, q.y3, q.y4});
    if (W * (2 * M + 2) > 40'000'000) continue;  // the reference would hold a huge plane
    ExpectSame(cover.s, q, FlowFillTurned, n % 3 != 0);
  }
}

}  // namespace
