#include <gtest/gtest.h>

#include "gfx/pixel.h"
#include "tests/gfx/gfx_fixtures.h"

namespace {

constexpr uint16_t Bg = 0x4208;

// Checks that exactly the destination rectangle [dx0, dx1) x [dy0, dy1) holds
// source pixel (px - dx0 + sx0, py - dy0 + sy0) and everything else is Bg.
void ExpectCopied(const OwnedDisplay& d, int dx0, int dy0, int dx1, int dy1, int sx0, int sy0) {
  for (int y = 0; y < d.d.height; ++y)
    for (int x = 0; x < d.d.width; ++x) {
      bool inside = x >= dx0 && x < dx1 && y >= dy0 && y < dy1;
      uint16_t want = inside ? Mark(x - dx0 + sx0, y - dy0 + sy0) : Bg;
      ASSERT_EQ(d.phys(x, y), want) << "at " << x << "," << y;
    }
}

struct ClipCase {
  const char* name;
  int x, y, w, h, srcX, srcY;
  int dx0, dy0, dx1, dy1, sx0, sy0;  // expected rectangle and its source origin; dx1 = dx0 for nothing
};

TEST(BlitSurface, ClippingTable) {
  // A 16 x 5 source onto an 8 x 6 screen.
  const ClipCase cases[] = {
      {"whole, cut at the right", 0, 0, 0, 0, 0, 0, 0, 0, 8, 5, 0, 0},
      {"x = -10 shows columns 10 and up", -10, 0, 0, 0, 0, 0, 0, 0, 6, 5, 10, 0},
      {"negative y skips source rows", 2, -3, 0, 0, 0, 0, 2, 0, 8, 2, 0, 3},
      {"beyond the bottom", 0, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {"far beyond the bottom", 0, 1000000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {"beyond the right", 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {"sub-rectangle", 1, 2, 3, 2, 5, 1, 1, 2, 4, 4, 5, 1},
      {"rectangle wider than the source", 0, 0, 100, 100, 12, 2, 0, 0, 4, 3, 12, 2},
      {"srcX past the source", 0, 0, 4, 4, 16, 0, 0, 0, 0, 0, 0, 0},
      {"huge sizes do not overflow", 0x7FFFFFF0, 0x7FFFFFF0, 0x7FFFFFFF, 0x7FFFFFFF, 0, 0, 0, 0, 0, 0, 0, 0},
      {"negative srcX shifts right", 0, 0, 4, 2, -2, 0, 2, 0, 4, 2, 0, 0},
      {"negative x and y together", -15, -4, 0, 0, 0, 0, 0, 0, 1, 1, 15, 4},
  };
  OwnedSurface src;
  MakeSurface(src.s, 16, 5, Mark);
  for (const ClipCase& c : cases) {
    SCOPED_TRACE(c.name);
    OwnedDisplay d(8, 6);
    d.fill(Bg);
    EXPECT_TRUE(BlitSurface(src.s, d.d, c.x, c.y, c.w, c.h, c.srcX, c.srcY, OpCopy, 32));
    ExpectCopied(d, c.dx0, c.dy0, c.dx1, c.dy1, c.sx0, c.sy0);
  }
}

TEST(BlitSurface, ClippingIsTheIntersectionOfSourceRectangleAndScreen) {
  // Seeded sweep: a screen pixel receives source pixel (X - x + srcX, Y - y + srcY)
  // exactly when it lies in the requested rectangle and that source pixel
  // exists; every other pixel keeps the background. ASan checks the reads.
  uint32_t seed = 2024;
  auto pick = [&](int lo, int hi) { return seed = seed * 1103515245u + 12345u, lo + int((seed >> 8) % uint32_t(hi - lo + 1)); };
  OwnedSurface src;
  MakeSurface(src.s, 11, 7, Mark);
  OwnedSurface dst;
  for (int i = 0; i < 3000; ++i) {
    const int x = pick(-14, 12), y = pick(-9, 10), w = pick(-2, 16), h = pick(-2, 10);
    const int srcX = pick(-3, 13), srcY = pick(-3, 9);
    const bool intoSurface = i % 2 == 1;
    OwnedDisplay d(9, 8);
    d.fill(Bg);
    MakeSurface(dst.s, 9, 8, [](int, int) { return Bg; });
    bool ok = intoSurface ? BlitSurfaceTo(dst.s, d.d, src.s, x, y, w, h, srcX, srcY, OpCopy, 32)
                          : BlitSurface(src.s, d.d, x, y, w, h, srcX, srcY, OpCopy, 32);
    ASSERT_TRUE(ok);
    const int rw = w == 0 ? 11 : w, rh = h == 0 ? 7 : h;
    for (int Y = 0; Y < 8; ++Y)
      for (int X = 0; X < 9; ++X) {
        const int sx = X - x + srcX, sy = Y - y + srcY;
        const bool in = X - x >= 0 && X - x < rw && Y - y >= 0 && Y - y < rh && sx >= 0 && sx < 11 && sy >= 0 && sy < 7;
        const uint16_t got = intoSurface ? dst.at(X, Y) : d.phys(X, Y);
        ASSERT_EQ(got, in ? Mark(sx, sy) : Bg)
            << "blit at " << x << "," << y << " " << w << "x" << h << " from " << srcX << "," << srcY << " pixel " << X << "," << Y;
      }
  }
}

TEST(BlitSurface, ModesWithoutAlphaPlane) {
  // Row 0 of the source: key (pixel 0,0), then colours; the key also appears later.
  const uint16_t key = 0xF81F, white = 0xFFFF, black = 0x0000;
  OwnedSurface src;
  MakeSurface(src.s, 4, 1, [&](int x, int) { return x == 0 || x == 3 ? key : x == 1 ? black : 0x07E0; });
  struct Case {
    int32_t mode, alpha;
    uint16_t expected[4];
  } cases[] = {
      {OpCopy, 0, {key, black, 0x07E0, key}},  // the alpha argument is ignored
      {OpBlend, 0, {white, white, white, white}},
      {OpBlend, 32, {key, black, 0x07E0, key}},
      {OpBlend, 16, {0xFBFF, 0x7BEF, 0x7FEF, 0xFBFF}},
      {OpKeyed, 32, {white, black, 0x07E0, white}},
      {OpKeyed, 16, {white, 0x7BEF, 0x7FEF, white}},
      {OpKeyed, 0, {white, white, white, white}},
      {OpKeyedAlpha, 32, {white, white, white, white}},  // nothing without an alpha plane
      {12345, 32, {white, white, white, white}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " alpha " << c.alpha);
    OwnedDisplay d(4, 1);
    d.fill(white);
    EXPECT_TRUE(BlitSurface(src.s, d.d, 0, 0, 0, 0, 0, 0, c.mode, c.alpha));
    for (int x = 0; x < 4; ++x) EXPECT_EQ(d.phys(x, 0), c.expected[x]) << x;
  }
}

TEST(BlitSurface, KeyedSkinKeepsTheKeyOfTheWholeSurface) {
  // Three button states side by side; the middle one drawn from srcX = width / 3.
  const uint16_t key = 0x0010;
  OwnedSurface skin;
  MakeSurface(skin.s, 9, 2, [&](int x, int y) { return x == 0 && y == 0 ? key : (x == 4 ? key : (x == 3 ? 0x0020 : 0x1111 * (x / 3 + 1))); });
  OwnedDisplay d(3, 2);
  d.fill(Bg);
  EXPECT_TRUE(BlitSurface(skin.s, d.d, 0, 0, 3, 2, 3, 0, OpKeyed, 32));
  // Column 3 of the source is not the key here: it is drawn, column 4 (== key) is not.
  EXPECT_EQ(d.phys(0, 0), 0x0020);
  EXPECT_EQ(d.phys(1, 0), Bg);
  EXPECT_EQ(d.phys(2, 0), 0x2222);
  EXPECT_EQ(d.phys(1, 1), Bg);
}

TEST(BlitSurface, AlphaPlaneBlendsInEveryMode) {
  const uint16_t white = 0xFFFF;
  OwnedSurface src;
  MakeSurface(src.s, 4, 2, [](int x, int y) { return y == 1 && x == 1 ? 0xF81F : 0x0000; });
  AddAlpha(src.s, [](int x, int) { return x == 0 ? 0 : x == 1 ? 32 : x == 2 ? 16 : 8; });
  struct Case {
    int32_t mode, alpha, y;
    uint16_t expected[4];
  } cases[] = {
      {OpCopy, 32, 0, {white, 0x0000, 0x7BEF, 0xBDF7}},  // still blended by the plane
      {OpBlend, 16, 0, {white, 0x7BEF, 0xBDF7, 0xDEFB}},  // e = plane * a >> 5
      {OpKeyed, 32, 0, {white, 0x0000, 0x7BEF, 0xBDF7}},  // no key test with an alpha plane
      {OpKeyedAlpha, 32, 0, {white, white, white, white}},  // key = pixel at the drawn top-left (black)
      {OpKeyedAlpha, 32, 1, {white, 0xF81F, white, white}},  // row 1 drawn from y = -1: key is row 1's black
      {OpCopy, 0, 0, {white, white, white, white}},
      {555, 32, 0, {white, 0x0000, 0x7BEF, 0xBDF7}},  // unknown modes still draw with a plane
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " alpha " << c.alpha << " y " << c.y);
    OwnedDisplay d(4, 1);
    d.fill(white);
    EXPECT_TRUE(BlitSurface(src.s, d.d, 0, -c.y, 0, 0, 0, 0, c.mode, c.alpha));
    for (int x = 0; x < 4; ++x) EXPECT_EQ(d.phys(x, 0), c.expected[x]) << x;
  }
}

// A transparent pixel of the alpha plane leaves the destination exactly and an
// opaque one copies the source exactly, in both formats and at every width (the
// wide row loops included): a white RGB555 back buffer keeps its 0xFFFF.
TEST(BlitSurface, AlphaPlaneZeroKeepsAndFullCopiesExactly) {
  for (plat::PixelFormat f : {plat::PixelFormat::Rgb565, plat::PixelFormat::Rgb555}) {
    for (int width : {1, 7, 8, 9, 16, 33}) {
      SCOPED_TRACE(testing::Message() << (f == plat::PixelFormat::Rgb565 ? "565" : "555") << " width " << width);
      OwnedSurface src;
      MakeSurface(src.s, width, 1, [](int x, int) { return Mark(x, 0); });
      AddAlpha(src.s, [](int x, int) { return x % 3 == 0 ? 0 : 32; });
      for (int32_t mode : {OpCopy, OpKeyedAlpha}) {
        OwnedDisplay d(width, 1, f);
        d.fill(0xFFFF);
        EXPECT_TRUE(BlitSurface(src.s, d.d, 0, 0, 0, 0, 0, 0, mode, 32));
        for (int x = 0; x < width; ++x) {
          const bool keyedOut = mode == OpKeyedAlpha && Mark(x, 0) == Mark(0, 0);
          EXPECT_EQ(d.phys(x, 0), x % 3 == 0 || keyedOut ? 0xFFFF : Mark(x, 0)) << "mode " << mode << " x " << x;
        }
      }
    }
  }
}

TEST(BlitSurface, KeyedAlphaKeyIsTakenBeforeTheColumnSkip) {
  // Drawn at x = -1: the key is source (0, 0), although column 0 is not drawn.
  OwnedSurface src;
  MakeSurface(src.s, 3, 1, [](int x, int) { return x == 2 ? 0x0001 : 0x0002; });
  AddAlpha(src.s, [](int, int) { return 32; });
  OwnedDisplay d(3, 1);
  d.fill(Bg);
  EXPECT_TRUE(BlitSurface(src.s, d.d, -1, 0, 0, 0, 0, 0, OpKeyedAlpha, 32));
  EXPECT_EQ(d.phys(0, 0), Bg);      // source column 1 equals the key
  EXPECT_EQ(d.phys(1, 0), 0x0001);  // source column 2 differs
}

TEST(BlitSurface, EmptyOrMissingSources) {
  OwnedDisplay d(4, 4);
  OwnedSurface none;
  EXPECT_FALSE(BlitSurface(none.s, d.d, 0, 0, 0, 0, 0, 0, OpCopy, 32));
  EXPECT_FALSE(BlitColumn(none.s, d.d, 0, 0, 4, 0, OpCopy, 32));
  OwnedSurface blanked;
  MakeSurface(blanked.s, 2, 2, Mark);
  SurfaceReset(blanked.s, false);  // a blanked text draws nothing
  d.fill(Bg);
  EXPECT_TRUE(BlitSurface(blanked.s, d.d, 0, 0, 0, 0, 0, 0, OpCopy, 32));
  EXPECT_EQ(d.phys(0, 0), Bg);
  // A Surface claiming more pixels than its plane holds is refused, not read.
  OwnedSurface lying;
  MakeSurface(lying.s, 2, 2, Mark);
  lying.s.width = 100;
  EXPECT_FALSE(BlitSurface(lying.s, d.d, 0, 0, 0, 0, 0, 0, OpCopy, 32));
  lying.s.width = 2;
}

TEST(BlitColumn, FillsABandOneColourPerRow) {
  OwnedSurface bar;
  MakeSurface(bar.s, 1, 100, [](int, int y) { return 0x0100 + y; });
  OwnedDisplay d(480, 110);
  d.fill(Bg);
  EXPECT_TRUE(BlitColumn(bar.s, d.d, 0, 5, 480, 0, OpCopy, 32));
  for (int y = 0; y < 110; ++y)
    for (int x = 0; x < 480; ++x)
      ASSERT_EQ(d.phys(x, y), y >= 5 && y < 105 ? 0x0100 + (y - 5) : Bg) << x << "," << y;
}

TEST(BlitColumn, ClipsRowsAndColumns) {
  OwnedSurface bar;
  MakeSurface(bar.s, 1, 6, [](int, int y) { return 0x0100 + y; });
  struct Case {
    int x, y, w, h;
    int cols0, cols1, rows0, rows1, firstSource;
  } cases[] = {
      {-3, -2, 6, 0, 0, 3, 0, 4, 2},      // negative x and y
      {2, 3, 100, 0, 2, 5, 3, 4, 0},      // cut at the right and the bottom
      {0, 0, 5, 2, 0, 5, 0, 2, 0},        // h limits the rows
      {0, 0, 5, 50, 0, 5, 0, 4, 0},       // rows = min(h, source height), then the screen
      {1, 0, 0, 0, 0, 0, 0, 0, 0},        // no columns
      {6, 0, 3, 0, 0, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.w << "x" << c.h);
    OwnedDisplay d(5, 4);
    d.fill(Bg);
    EXPECT_TRUE(BlitColumn(bar.s, d.d, c.x, c.y, c.w, c.h, OpCopy, 32));
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 5; ++x) {
        bool in = x >= c.cols0 && x < c.cols1 && y >= c.rows0 && y < c.rows1;
        ASSERT_EQ(d.phys(x, y), in ? 0x0100 + c.firstSource + (y - c.rows0) : Bg) << x << "," << y;
      }
  }
}

TEST(BlitColumn, KeysAndAlpha) {
  const uint16_t white = 0xFFFF;
  OwnedSurface bar;
  MakeSurface(bar.s, 1, 4, [](int, int y) { return y == 0 || y == 2 ? 0x0000 : 0xF800; });
  OwnedDisplay d(2, 4);
  d.fill(white);
  EXPECT_TRUE(BlitColumn(bar.s, d.d, 0, 0, 2, 0, OpKeyed, 32));
  EXPECT_EQ(d.phys(1, 0), white);
  EXPECT_EQ(d.phys(1, 1), 0xF800);
  EXPECT_EQ(d.phys(1, 2), white);
  d.fill(white);
  EXPECT_TRUE(BlitColumn(bar.s, d.d, 0, 0, 2, 0, OpBlend, 16));
  EXPECT_EQ(d.phys(0, 0), 0x7BEF);
  EXPECT_EQ(d.phys(0, 1), 0xFBEF);
  // With an alpha plane: the factor is per row, and keyed alpha takes the first
  // drawn row as the key.
  AddAlpha(bar.s, [](int, int y) { return y == 3 ? 16 : 32; });
  d.fill(white);
  EXPECT_TRUE(BlitColumn(bar.s, d.d, 0, 0, 2, 0, OpCopy, 32));
  EXPECT_EQ(d.phys(1, 0), 0x0000);
  EXPECT_EQ(d.phys(1, 3), 0xFBEF);  // red at 16/32 over white
  d.fill(white);
  EXPECT_TRUE(BlitColumn(bar.s, d.d, 0, -1, 2, 0, OpKeyedAlpha, 32));  // key = row 1 (red)
  EXPECT_EQ(d.phys(0, 0), white);   // row 1 is the key
  EXPECT_EQ(d.phys(0, 1), 0x0000);  // row 2 black
  EXPECT_EQ(d.phys(0, 2), white);   // row 3 red again
  EXPECT_EQ(d.phys(0, 3), white);   // no row 4
}

TEST(BlitSurface, WideRowsMatchThePixelArithmetic) {
  // Rows of every width up to 40 (the long-row loops and their tails), each
  // mode, both formats: every pixel must equal the single-pixel blend.
  uint32_t seed = 7;
  auto next = [&] { return seed = seed * 1103515245u + 12345u, uint16_t(seed >> 16); };
  for (plat::PixelFormat f : {plat::PixelFormat::Rgb565, plat::PixelFormat::Rgb555}) {
    const unsigned sh = f == plat::PixelFormat::Rgb565 ? Rgb565SpreadShift : Rgb555SpreadShift;
    const uint32_t m = f == plat::PixelFormat::Rgb565 ? Rgb565SpreadMask : Rgb555SpreadMask;
    const uint16_t valid = f == plat::PixelFormat::Rgb565 ? 0xFFFF : 0x7FFF;
    for (int w = 1; w <= 40; ++w)
      for (int mode : {OpBlend, OpKeyed, OpKeyedAlpha, OpCopy})
        for (bool plane : {false, true})
          for (int a : {1, 7, 16, 31, 32}) {
            SCOPED_TRACE(testing::Message() << "w " << w << " mode " << mode << " plane " << plane << " a " << a);
            OwnedSurface src;
            MakeSurface(src.s, w, 1, [&](int, int) { return next() & valid; });
            if (w > 2) src.s.pixels[2] = src.s.pixels[0];  // a key pixel in the row
            if (plane) AddAlpha(src.s, [&](int x, int) { return x % 4 == 0 ? 0 : x % 4 == 1 ? 32 : next() % 33; });
            OwnedDisplay d(w, 1, f);
            for (int x = 0; x < w; ++x) d.d.backBuffer[x] = next() & valid;
            std::vector<uint16_t> before(d.d.backBuffer, d.d.backBuffer + w);
            EXPECT_TRUE(BlitSurface(src.s, d.d, 0, 0, 0, 0, 0, 0, mode, a));
            const uint16_t key = src.s.pixels[0];
            for (int x = 0; x < w; ++x) {
              uint16_t p = src.s.pixels[x], want = before[x];
              if (plane) {
                uint32_t e = (src.s.alpha[x] * uint32_t(a)) >> 5;
                bool skip = e == 0 || (mode == OpKeyedAlpha && p == key);
                if (!skip) want = e >= 32 ? p : PixelBlend(p, before[x], e, sh, m);
              } else if (mode == OpCopy || (mode == OpBlend && a == 32) || (mode == OpKeyed && a == 32 && p != key)) {
                want = p;
              } else if (mode == OpBlend || (mode == OpKeyed && p != key)) {
                want = PixelBlend(p, before[x], uint32_t(a), sh, m);
              }
              ASSERT_EQ(d.phys(x, 0), want) << "pixel " << x;
            }
          }
  }
}

}  // namespace
