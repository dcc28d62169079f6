#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/gfx/gfx_fixtures.h"

namespace {

TEST(SurfaceCopy, WholeCopyTakesSizeAndAlpha) {
  OwnedSurface src, dst;
  MakeSurface(src.s, 3, 2, Mark);
  AddAlpha(dst.s, [](int, int) { return 1; });  // a stale plane in dst
  EXPECT_TRUE(SurfaceCopy(dst.s, src.s, 0, 0, 0, 0, 0));
  EXPECT_EQ(dst.s.width, 3);
  EXPECT_EQ(dst.s.height, 2);
  EXPECT_EQ(dst.s.alphaSize, 0u);
  EXPECT_EQ(dst.at(2, 1), Mark(2, 1));
  AddAlpha(src.s, [](int x, int y) { return x + y; });
  EXPECT_TRUE(SurfaceCopy(dst.s, src.s, 0, 0, 0, 0, 0));
  EXPECT_EQ(dst.s.alphaSize, 6u);
  EXPECT_EQ(dst.alphaAt(2, 1), 3);
  OwnedSurface none;
  EXPECT_FALSE(SurfaceCopy(dst.s, none.s, 0, 0, 0, 0, 0));
}

TEST(SurfaceCopy, CroppedCopyTable) {
  // A 6 x 4 source; the crops keep the fill where they leave the source.
  OwnedSurface src;
  MakeSurface(src.s, 6, 4, Mark);
  struct Case {
    const char* name;
    int w, h, srcX, srcY;
    int width, height;      // result size
    int copiedW, copiedH;   // copied part, from (srcX, srcY)
  } cases[] = {
      {"inside", 3, 2, 1, 1, 3, 2, 3, 2},
      {"taller than the rows left: lower rows white", 4, 4, 0, 2, 4, 4, 4, 2},
      {"wider than the source is cut to its width", 10, 2, 0, 0, 6, 2, 6, 2},
      {"leaving the source at the right keeps the fill", 4, 2, 4, 0, 4, 2, 2, 2},
      {"starting below the source", 2, 2, 0, 9, 2, 2, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OwnedSurface dst;
    EXPECT_TRUE(SurfaceCopy(dst.s, src.s, c.w, c.h, c.srcX, c.srcY, 255));
    ASSERT_EQ(dst.s.width, c.width);
    ASSERT_EQ(dst.s.height, c.height);
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x)
        EXPECT_EQ(dst.at(x, y), x < c.copiedW && y < c.copiedH ? Mark(c.srcX + x, c.srcY + y) : 0xFFFF)
            << x << "," << y;
  }
}

TEST(SurfaceCopy, CroppedAlphaIsCutFromTheSameRectangle) {
  OwnedSurface src, dst;
  MakeSurface(src.s, 4, 4, Mark);
  AddAlpha(src.s, [](int x, int y) { return 4 * y + x; });
  EXPECT_TRUE(SurfaceCopy(dst.s, src.s, 2, 2, 1, 2, 0));
  EXPECT_EQ(dst.s.alphaSize, 4u);
  EXPECT_EQ(dst.alphaAt(0, 0), 9);
  EXPECT_EQ(dst.alphaAt(1, 1), 14);
}

TEST(SurfaceScale, SizesTable) {
  struct Case {
    int sw, sh, width, height;
    bool keep;
    int tw, th;
  } cases[] = {
      {100, 50, 60, 60, true, 60, 30},
      {50, 100, 60, 60, true, 30, 60},
      {3, 2, 10, 10, true, 10, 7},   // 6.67 rounds to 7
      {100, 50, 0, 0, false, 100, 50},
      {100, 50, 7, 0, false, 7, 50},
      {100, 50, 0, 0, true, 0, 0},   // empty
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sw << "x" << c.sh << " to " << c.width << "x" << c.height);
    OwnedSurface src, dst;
    MakeSurface(src.s, c.sw, c.sh, Mark);
    EXPECT_TRUE(SurfaceScale(dst.s, src.s, c.width, c.height, c.keep));
    EXPECT_EQ(dst.s.width, c.tw);
    EXPECT_EQ(dst.s.height, c.th);
  }
}

TEST(SurfaceScale, SamplesNearestWithTruncatedSteps) {
  OwnedSurface src, dst;
  MakeSurface(src.s, 3, 3, Mark);
  AddAlpha(src.s, [](int x, int y) { return 10 * y + x; });
  EXPECT_TRUE(SurfaceScale(dst.s, src.s, 5, 2, false));
  // stepX = 3 * 256 / 5 = 153: columns 0, 0, 1, 1, 2; stepY = 384: rows 0, 1.
  const int cols[5] = {0, 0, 1, 1, 2};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 5; ++x) {
      EXPECT_EQ(dst.at(x, y), Mark(cols[x], y));
      EXPECT_EQ(dst.alphaAt(x, y), 10 * y + cols[x]);
    }
  // Scaling onto itself: the new planes replace the old ones, and the Surface's
  // picture decoder stays with it, released once when the Surface goes.
  static int released = 0;
  int decoder = 0;
  src.s.imagingFactory = &decoder;
  src.s.releaseImagingFactory = [](void*) { ++released; };
  EXPECT_TRUE(SurfaceScale(src.s, src.s, 6, 6, false));
  EXPECT_EQ(src.s.width, 6);
  EXPECT_EQ(src.at(5, 5), Mark(2, 2));
  EXPECT_EQ(src.s.imagingFactory, &decoder);
  EXPECT_EQ(released, 0);
  SurfaceFree(src.s);
  EXPECT_EQ(released, 1);
}

// Every pixel, colour and alpha, is the source pixel at the truncated 8.8 steps
// (x * stepX >> 8, y * stepY >> 8), also where output rows repeat a source row
// (they are copies of the row above) and on the one-column bands of the skin.
TEST(SurfaceScale, EveryPixelIsTheSourcePixelAtTheTruncatedSteps) {
  struct Case {
    int sw, sh, tw, th;
  } cases[] = {{3, 3, 7, 8}, {320, 427, 480, 640}, {8, 8, 3, 3}, {1, 30, 1, 86}, {5, 1, 12, 9}, {7, 5, 7, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sw << "x" << c.sh << " to " << c.tw << "x" << c.th);
    OwnedSurface src, dst;
    MakeSurface(src.s, c.sw, c.sh, [](int x, int y) { return uint16_t(x * 131 + y * 7919); });
    AddAlpha(src.s, [](int x, int y) { return (x * 3 + y * 5) % 33; });
    ASSERT_TRUE(SurfaceScale(dst.s, src.s, c.tw, c.th, false));
    ASSERT_EQ(dst.s.width, c.tw);
    ASSERT_EQ(dst.s.height, c.th);
    ASSERT_EQ(dst.s.alphaSize, uint32_t(c.tw * c.th));
    const uint64_t stepX = (uint64_t(c.sw) << 8) / uint64_t(c.tw), stepY = (uint64_t(c.sh) << 8) / uint64_t(c.th);
    int wrong = 0;
    for (int y = 0; y < c.th; ++y)
      for (int x = 0; x < c.tw; ++x) {
        const int sx = int((x * stepX) >> 8), sy = int((y * stepY) >> 8);
        wrong += dst.at(x, y) != src.at(sx, sy) || dst.alphaAt(x, y) != src.alphaAt(sx, sy);
      }
    EXPECT_EQ(wrong, 0);
  }
}

TEST(SurfaceReflect, BottomStripMirrored) {
  OwnedSurface src, dst;
  MakeSurface(src.s, 4, 90, Mark);
  EXPECT_TRUE(SurfaceReflect(dst.s, src.s, 0));
  ASSERT_EQ(dst.s.width, 4);
  ASSERT_EQ(dst.s.height, 30);
  EXPECT_EQ(dst.s.alphaSize, 120u);
  for (int k = 0; k < 30; ++k) EXPECT_EQ(dst.at(3, k), Mark(3, 89 - k));
  for (uint32_t i = 0; i < dst.s.alphaSize; ++i) ASSERT_EQ(dst.s.alpha[i], 20);
  EXPECT_TRUE(SurfaceReflect(dst.s, src.s, 500));  // never more rows than the source has
  EXPECT_EQ(dst.s.height, 90);
  EXPECT_EQ(dst.at(0, 89), Mark(0, 0));
}

TEST(SurfaceRotate, QuarterTurnHoldsTheImage) {
  OwnedSurface src, dst;
  const int W = 7, H = 4;
  MakeSurface(src.s, W, H, Mark);
  AddAlpha(src.s, [](int, int) { return 32; });
  EXPECT_TRUE(SurfaceRotate(dst.s, src.s, 90, 0xFF));
  ASSERT_EQ(dst.s.width, H);
  ASSERT_EQ(dst.s.height, W);
  // Output (i, j) is position (i - H, j): it samples source (j, H - i); column 0
  // falls outside the source and keeps the fill with alpha 0.
  for (int j = 0; j < W; ++j) {
    EXPECT_EQ(dst.at(0, j), 0xFFFF);
    EXPECT_EQ(dst.alphaAt(0, j), 0);
    for (int i = 1; i < H; ++i) {
      EXPECT_EQ(dst.at(i, j), Mark(j, H - i)) << i << "," << j;
      EXPECT_EQ(dst.alphaAt(i, j), 32);
    }
  }
}

TEST(SurfaceRotate, ZeroAndOtherAngles) {
  OwnedSurface src, dst;
  MakeSurface(src.s, 5, 3, Mark);
  EXPECT_TRUE(SurfaceRotate(dst.s, src.s, 0, 0));
  ASSERT_EQ(dst.s.width, 5);
  ASSERT_EQ(dst.s.height, 3);
  EXPECT_EQ(dst.s.alphaSize, 0u);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(dst.at(x, y), Mark(x, y));
  // 45 degrees: the bounding box of the turned rectangle, from the truncated
  // corners (3.53, 3.53), (-2.12, 2.12), (1.41, 5.65).
  EXPECT_TRUE(SurfaceRotate(dst.s, src.s, 45, 0));
  EXPECT_EQ(dst.s.width, 3 - (-2));
  EXPECT_EQ(dst.s.height, 5);
  for (int degrees : {15, 30, 135, 180, 270, 345, -60, 720})
    EXPECT_TRUE(SurfaceRotate(dst.s, src.s, degrees, 0)) << degrees;  // ASan checks the sampling
}

// The rotation draws each row's run inside the picture without testing every
// position: every pixel is still the source pixel at its 8.8 position, or the fill
// (alpha 0) outside the picture, at every angle, also for pictures one pixel thin.
TEST(SurfaceRotate, EveryPixelIsTheSourcePixelAtItsPositionOrTheFill) {
  struct Size {
    int w, h;
  } sizes[] = {{23, 17}, {1, 9}, {9, 1}, {64, 3}};
  for (const Size& size : sizes)
    for (int degrees : {0, 1, 15, 30, 45, 60, 89, 90, 91, 135, 180, 225, 269, 270, 300, 345, 359, -30, 735}) {
      SCOPED_TRACE(testing::Message() << size.w << "x" << size.h << " by " << degrees);
      OwnedSurface src, dst;
      MakeSurface(src.s, size.w, size.h, [](int x, int y) { return uint16_t(1 + x * 257 + y * 31); });
      AddAlpha(src.s, [](int x, int y) { return 1 + (x + y) % 32; });
      ASSERT_TRUE(SurfaceRotate(dst.s, src.s, degrees, 0));
      // The geometry of the turn, as the rotation lays it out.
      const float theta = float(double(degrees) * 3.14159265358979323846 / 180.0);
      const float c = std::cos(theta), s = std::sin(theta);
      const int64_t C = int64_t(std::trunc(256.0f * c)), S8 = int64_t(std::trunc(256.0f * s));
      const float xs[4] = {0, float(size.w), 0, float(size.w)}, ys[4] = {0, 0, float(size.h), float(size.h)};
      int64_t minX = 0, maxX = 0, minY = 0, maxY = 0;
      for (int i = 0; i < 4; ++i) {
        const int64_t mx = int64_t(std::trunc(xs[i] * c - ys[i] * s)), my = int64_t(std::trunc(xs[i] * s + ys[i] * c));
        minX = i == 0 ? mx : std::min(minX, mx), maxX = i == 0 ? mx : std::max(maxX, mx);
        minY = i == 0 ? my : std::min(minY, my), maxY = i == 0 ? my : std::max(maxY, my);
      }
      ASSERT_EQ(dst.s.width, maxX - minX);
      ASSERT_EQ(dst.s.height, maxY - minY);
      int wrong = 0, inside = 0;
      for (int64_t y = minY; y < maxY; ++y)
        for (int64_t x = minX; x < maxX; ++x) {
          const int64_t u = x * C + y * S8, v = y * C - x * S8;
          const int ox = int(x - minX), oy = int(y - minY);
          if (u < 0 || v < 0 || u >= int64_t(size.w) * 256 || v >= int64_t(size.h) * 256) {
            wrong += dst.at(ox, oy) != 0 || dst.alphaAt(ox, oy) != 0;
          } else {
            ++inside;
            wrong += dst.at(ox, oy) != src.at(int(u >> 8), int(v >> 8)) ||
                     dst.alphaAt(ox, oy) != src.alphaAt(int(u >> 8), int(v >> 8));
          }
        }
      EXPECT_EQ(wrong, 0);
      if (degrees == 0) {
        EXPECT_EQ(inside, size.w * size.h);
      }
    }
}

TEST(SurfacePlanes, GrowOnlyAndEmptyOnFailure) {
  OwnedSurface s, big, small;
  MakeSurface(big.s, 40, 40, Mark);
  MakeSurface(small.s, 4, 4, Mark);
  EXPECT_TRUE(SurfaceCopy(s.s, big.s, 0, 0, 0, 0, 0));
  uint16_t* plane = s.s.pixels;
  EXPECT_EQ(s.s.pixelCapacity, 3200u);
  EXPECT_TRUE(SurfaceCopy(s.s, small.s, 0, 0, 0, 0, 0));
  EXPECT_EQ(s.s.pixels, plane);
  EXPECT_EQ(s.s.pixelCapacity, 3200u);
  EXPECT_TRUE(SurfaceCopy(s.s, big.s, 0, 0, 0, 0, 0));
  EXPECT_EQ(s.s.pixels, plane);  // no reallocation
  // A blanked Surface keeps its blocks and draws nothing.
  SurfaceReset(s.s, false);
  EXPECT_EQ(s.s.width, 0);
  EXPECT_EQ(s.s.pixelCapacity, 0u);
  EXPECT_NE(s.s.pixels, nullptr);
  // A size that cannot be allocated leaves an empty Surface.
  EXPECT_FALSE(SurfaceScale(s.s, small.s, 0x7FFFFFFF, 0x7FFFFFFF, false));
  EXPECT_EQ(s.s.width, 0);
  EXPECT_EQ(s.s.height, 0);
  EXPECT_FALSE(SurfaceReflect(s.s, OwnedSurface().s, 0));
}

TEST(SurfacePlanes, FreeReleasesTheDecoder) {
  static int released = 0;
  Surface s;
  SurfaceInit(s);
  int token = 0;
  s.imagingFactory = &token;
  s.releaseImagingFactory = [](void* f) { released += f != nullptr; };
  SurfaceFree(s);
  EXPECT_EQ(released, 1);
  EXPECT_EQ(s.imagingFactory, nullptr);
}

}  // namespace
