#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "gfx/pixel.h"
#include "tests/gfx/fake_screen.h"
#include "tests/gfx/gfx_fixtures.h"

namespace {

// Fixture with one fake screen and one initialised but unopened display. A test installs a screen
// layout first and then calls Open().
class DisplayTest : public testing::Test {
 protected:
  FakeScreen screen;
  Display d;
  void SetUp() override { DisplayInit(d); }
  // The display goes first, while the screen it was opened on is still installed. Tests that
  // already closed or destroyed the display come through here again, so DisplayDestroy is also
  // called on a display that is no longer open.
  void TearDown() override {
    DisplayDestroy(d);
    screen.Uninstall();
  }
  // A packed panel with positive strides.
  void Plain(int w, int h) { screen.Install(w, h, 2, 2 * w, 0, size_t(w) * h * 2); }
  // DisplayOpen takes the path by reference and may rewrite it, so it needs a variable; tests that
  // care about the chosen path call DisplayOpen themselves.
  bool Open() {
    uint8_t path = OutputRaw;
    return DisplayOpen(d, 1, path);
  }
};

TEST(FrameBufferLayout, NormalisationTable) {
  // pitch is signed: rows of the program's picture may run backwards in memory
  // so that the picture reaches the panel turned, never mirrored.
  struct Case {
    const char* name;
    int w, h, xs, ys;
    bool ok;
    int width, height, pitch;
    ptrdiff_t back;  // bytes from pixel (0, 0) back to the program's row 0
  } cases[] = {
      {"plain", 240, 320, 2, 480, true, 240, 320, 480, 0},
      {"rows are columns, x backwards", 240, 320, -640, 2, true, 320, 240, 640, 239 * 640},
      {"rows are columns, y backwards", 240, 320, 640, -2, true, 320, 240, 640, 2 * 319},
      {"bottom-up rows", 240, 320, 2, -480, true, 240, 320, -480, 0},
      {"rows run right to left", 240, 320, -2, 480, true, 240, 320, -480, 2 * 239 - 480 * 319},
      {"both backwards", 240, 320, -2, -480, true, 240, 320, 480, 319 * 480 + 2 * 239},
      {"rows are columns, both forwards", 240, 320, 640, 2, true, 320, 240, -640, -239 * 640},
      {"rows are columns, both backwards", 240, 320, -640, -2, true, 320, 240, -640, 2 * 319},
      {"padded rows", 240, 320, 2, 512, true, 240, 320, 512, 0},
      {"overlapping rows", 240, 320, 2, 478, false, 0, 0, 0, 0},
      {"overlapping bottom-up rows", 240, 320, 2, -478, false, 0, 0, 0, 0},
      {"not 16-bit pixels", 240, 320, 4, 960, false, 0, 0, 0, 0},
      {"no pixels", 0, 320, 2, 0, false, 0, 0, 0, 0},
  };
  // The computed row 0 can lie far outside these 16 bytes, so only its address is compared and
  // nothing is read through it. For rows running right to left it is panel pixel (239, 319), at
  // 480 * 319 - 2 * 239 bytes after pixel (0, 0).
  static uint8_t anchor[16];
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    plat::FrameBuffer fb{anchor + 8, c.w, c.h, c.xs, c.ys, plat::PixelFormat::Rgb565};
    uint8_t* memory = nullptr;
    int32_t width = 0, height = 0, pitch = 0;
    ASSERT_EQ(NormaliseFrameBuffer(fb, &memory, &width, &height, &pitch), c.ok);
    // For a refused layout only the return value is checked; the zeros in its table row are
    // placeholders.
    if (!c.ok) continue;
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
    EXPECT_EQ(pitch, c.pitch);
    // Subtracted as integers, because subtracting pointers that do not belong to one array is
    // undefined.
    EXPECT_EQ(reinterpret_cast<intptr_t>(anchor + 8) - reinterpret_cast<intptr_t>(memory), c.back);
  }
}

TEST_F(DisplayTest, PresentShowsThePictureTurnedNeverMirrored) {
  // A 24 x 32 panel in every stride layout. Program pixel (X, Y) must reach
  // the panel pixel the layout's turn gives (upright, or turned by 90, 180 or
  // 270 degrees: a bottom-up or right-to-left buffer is not shown mirrored),
  // and nothing outside the frame buffer is written (guard bytes around it).
  struct Case {
    const char* name;
    int xs, ys;
    int physW, physH;
    int turn;  // program (X, Y) of panel (x, y): 0 (x, y), 1 (y, 23 - x), 2 (23 - x, 31 - y), 3 (31 - y, x)
  } cases[] = {
      {"plain", 2, 48, 24, 32, 0},
      {"x stride -64, y stride 2", -64, 2, 32, 24, 1},
      {"x stride 64, y stride -2", 64, -2, 32, 24, 3},
      {"bottom-up", 2, -48, 24, 32, 0},
      {"rows right to left", -2, 48, 24, 32, 2},
      {"both backwards", -2, -48, 24, 32, 2},
      {"x stride 64, y stride 2", 64, 2, 32, 24, 1},
      {"x stride -64, y stride -2", -64, -2, 32, 24, 3},
      {"padded", 2, 52, 24, 32, 0},
      {"padded bottom-up", 2, -52, 24, 32, 0},
  };
  const size_t guard = 64;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A negative stride puts pixel (0, 0) at the far end of its axis, so the base moves up by the
    // full travel. For strides -64 and 2 that is 64 * 23 = 1472 bytes, and the size below is 1472
    // + 62 + 2 = 1536.
    const size_t offset = size_t(c.xs < 0 ? -c.xs * 23 : 0) + size_t(c.ys < 0 ? -c.ys * 31 : 0);
    const size_t size = size_t(std::abs(c.xs) * 23 + std::abs(c.ys) * 31 + 2);
    screen.Install(24, 32, c.xs, c.ys, guard + offset, size + 2 * guard);
    // The display was destroyed at the end of the previous round, so each layout starts from an
    // initialised one.
    DisplayInit(d);
    ASSERT_TRUE(Open());
    EXPECT_EQ(d.physicalWidth, c.physW);
    EXPECT_EQ(d.physicalHeight, c.physH);
    // Whatever the native strides are, the normalised picture has its pixels 2 bytes apart; the
    // native values are kept beside it.
    EXPECT_EQ(d.xStride, 2);
    EXPECT_EQ(d.nativeXStride, c.xs);
    EXPECT_EQ(d.nativeYStride, c.ys);
    for (int y = 0; y < d.physicalHeight; ++y)
      for (int x = 0; x < d.physicalWidth; ++x) d.backBuffer[y * d.physicalWidth + x] = Mark(x, y);
    ASSERT_TRUE(Present(d));
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 24; ++x) {
        // One entry for each turn. With turn 1, panel (0, 0) must show program (0, 23), and panel
        // (23, 0) must show program (0, 0).
        const int X[4] = {x, y, 23 - x, 31 - y}, Y[4] = {y, 23 - x, 31 - y, x};
        ASSERT_EQ(screen.Panel(x, y), Mark(X[c.turn], Y[c.turn])) << x << "," << y;
      }
    // Checks the 64 bytes before and after the frame buffer. The gaps between padded rows lie
    // inside it and are not covered.
    for (size_t i = 0; i < guard; ++i) {
      ASSERT_EQ(screen.memory[i], 0xAB);
      ASSERT_EQ(screen.memory[screen.memory.size() - 1 - i], 0xAB);
    }
    DisplayDestroy(d);
    screen.Uninstall();
  }
}

TEST_F(DisplayTest, RowsAreColumnsPanelOfTheSizeOnThePhone) {
  // 240 x 320 with x stride -640 and y stride 2: 320 x 240, xStride 2,
  // yStride 640, screen memory at the lowest address.
  screen.Install(240, 320, -640, 2, 239 * 640, 240 * 640);
  ASSERT_TRUE(Open());
  EXPECT_EQ(d.physicalWidth, 320);
  EXPECT_EQ(d.physicalHeight, 240);
  EXPECT_EQ(d.yStride, 640);
  // Pixel (0, 0) sits 239 * 640 bytes into the memory, since x runs backwards; the normalised
  // picture starts at byte 0.
  EXPECT_EQ(d.screenMemory, screen.memory.data());
  EXPECT_EQ(d.byteCount, 2 * 320 * 240);
  // Panel pixel (x, y) is program pixel (y, 239 - x).
  d.backBuffer[(239 - 5) * 320 + 7] = 0x1234;
  ASSERT_TRUE(Present(d));
  EXPECT_EQ(screen.Panel(5, 7), 0x1234);
}

TEST_F(DisplayTest, OpenFailuresAndPaths) {
  uint8_t path = OutputRaw;
  // No screen is installed yet, so even a valid path cannot open.
  EXPECT_FALSE(DisplayOpen(d, 1, path));  // no front end
  EXPECT_EQ(d.lastError, 100);
  Plain(8, 6);
  path = 9;
  EXPECT_FALSE(DisplayOpen(d, 1, path));
  EXPECT_EQ(d.lastError, 100);
  for (uint8_t asked : {OutputGdi, OutputDirectDraw, OutputRaw}) {
    path = asked;
    // lastError still holds 100 from the failures above, and each path has to start from a fresh
    // display.
    DisplayInit(d);
    ASSERT_TRUE(DisplayOpen(d, 1, path)) << int(asked);
    EXPECT_EQ(path, OutputRaw);  // the other paths fall back to the raw frame buffer
    EXPECT_EQ(d.outputPath, OutputRaw);
    EXPECT_EQ(d.lastError, 0);
    DisplayClose(d);
  }
  screen.refuse = true;
  path = OutputRaw;
  EXPECT_FALSE(DisplayOpen(d, 1, path));
  EXPECT_EQ(d.lastError, 100);
  screen.refuse = false;
  // A value outside the two formats used here must be refused, although the screen itself now
  // answers.
  screen.fb.format = plat::PixelFormat(7);
  EXPECT_FALSE(DisplayOpen(d, 1, path));
  EXPECT_EQ(d.lastError, 100);
  screen.fb.format = plat::PixelFormat::Rgb555;
  ASSERT_TRUE(DisplayOpen(d, 1, path));
  EXPECT_EQ(d.formatFlag, 64);
  EXPECT_EQ(d.spreadShift, 15);
  // Shifting green (0x03E0) up by 15 gives 0x01F00000, clear of red 0x7C00 and blue 0x001F. Each
  // 5-bit field then has five free bits above it, enough for a product with a weight up to 32.
  EXPECT_EQ(d.spreadMask, 0x01F07C1Fu);
  EXPECT_EQ(d.redShift, 10);
  EXPECT_EQ(d.greenLoss, 3);
}

TEST(OutputPath, OemNames) {
  struct Case {
    const char16_t* oem;
    uint8_t expected;
  } cases[] = {
      {u"HTC Touch Diamond", 1}, {u"htc", 1}, {u"Xda Orbit", 1}, {u"Kaiser", 1}, {u"POLARIS100", 1},
      {u"P3050", 1}, {u"DIAM100", 1}, {u"Palm Treo 800w", 3}, {u"palm treo 800W x", 3},
      {u"Palm Treo 750", 2}, {u"Linux x86_64", 2}, {u"HT", 2}, {u"", 2},
  };
  // Case does not matter and text may follow a known name, but the fragment "HT" is not enough.
  // The names without a match give 2, the same value as the second argument.
  for (const auto& c : cases) EXPECT_EQ(OutputPathForOemName(c.oem, 2), c.expected);
}

TEST_F(DisplayTest, OrientationMapsLogicalToPhysical) {
  Plain(6, 10);
  screen.orientation = 1;
  ASSERT_TRUE(Open());
  EXPECT_EQ(d.width, 10);  // the system's orientation is applied at open
  // Orientation 1 maps logical (x, y) to physical (y, 9 - x), so (2, 3) lands on (3, 7).
  // Orientation 4 maps it to (5 - y, x), so (2, 3) lands on (2, 2). Orientation 2 behaves like 0
  // here.
  struct Case {
    int o, width, height;
    int lx, ly, px, py;
  } cases[] = {
      {0, 6, 10, 0, 0, 0, 0}, {0, 6, 10, 5, 9, 5, 9}, {2, 6, 10, 3, 4, 3, 4},
      {1, 10, 6, 0, 0, 0, 9}, {1, 10, 6, 9, 5, 5, 0}, {1, 10, 6, 2, 3, 3, 7},
      {4, 10, 6, 0, 0, 5, 0}, {4, 10, 6, 9, 5, 0, 9}, {4, 10, 6, 2, 3, 2, 2},
  };
  OwnedSurface dot;
  MakeSurface(dot.s, 1, 1, [](int, int) { return 0x5555; });
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "orientation " << c.o << " logical " << c.lx << "," << c.ly);
    SetOrientation(d, c.o);
    EXPECT_EQ(d.width, c.width);
    EXPECT_EQ(d.height, c.height);
    ClearBackBuffer(d, 0);
    EXPECT_TRUE(BlitSurface(dot.s, d, c.lx, c.ly, 0, 0, 0, 0, OpCopy, 32));
    // The whole buffer is scanned, so a stray second pixel fails as surely as a misplaced one.
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 6; ++x) ASSERT_EQ(d.backBuffer[y * 6 + x], x == c.px && y == c.py ? 0x5555 : 0) << x << "," << y;
  }
}

// Addresses a logical pixel from the display's current origin and steps, so it follows the last
// SetOrientation. The steps can be negative, hence the signed ptrdiff_t products. There is no
// range check.
uint16_t& Logical(Display& d, int x, int y) {
  return *reinterpret_cast<uint16_t*>(d.origin + ptrdiff_t(y) * d.yStep + ptrdiff_t(x) * d.xStep);
}

TEST(TurnedBlits, DrawTheSameLogicalPictureInEveryOrientation) {
  // A 90 x 150 source with keys and an alpha plane, drawn in every mode onto
  // the same logical picture in orientations 0, 1 and 4 (a square screen, so
  // the logical size is the same); more rows than one band of the turned loops.
  uint32_t seed = 5;
  // A seeded linear congruential generator keeps the pictures repeatable. The upper half of the
  // state is used because the low bits of such a generator repeat after short periods.
  auto next = [&] { return seed = seed * 1103515245u + 12345u, uint16_t(seed >> 16); };
  OwnedSurface plain, withAlpha;
  MakeSurface(plain.s, 90, 150, [&](int x, int) { return x % 5 == 0 ? 0xF81F : next(); });
  plain.s.pixels[0] = 0xF81F;
  MakeSurface(withAlpha.s, 90, 150, [&](int, int y) { return y % 3 == 0 ? 0x0000 : next(); });
  AddAlpha(withAlpha.s, [&](int x, int) { return x % 3 == 0 ? 0 : x % 3 == 1 ? 32 : next() % 33; });
  std::vector<uint16_t> background(120 * 120);
  for (auto& p : background) p = next();
  for (int mode : {OpCopy, OpBlend, OpKeyed, OpKeyedAlpha})
    for (const Surface* src : {&plain.s, &withAlpha.s})
      for (int alpha : {32, 13}) {
        SCOPED_TRACE(testing::Message() << "mode " << mode << " alpha plane " << (src == &withAlpha.s) << " a " << alpha);
        std::vector<uint16_t> pictures[3];
        int i = 0;
        for (int o : {0, 1, 4}) {
          OwnedDisplay od(120, 120);
          SetOrientation(od.d, o);
          // The background is written through logical coordinates too, so the blends start from
          // the same picture in each orientation.
          for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 120; ++x) Logical(od.d, x, y) = background[y * 120 + x];
          // Clips on three sides: from (2, 1) the source has 88 x 149 pixels left, which cover
          // logical columns -7 to 80 and rows -3 to 145. Columns 81 to 119 must keep the
          // background.
          EXPECT_TRUE(BlitSurface(*src, od.d, -7, -3, 0, 0, 2, 1, mode, alpha));
          for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 120; ++x) pictures[i].push_back(Logical(od.d, x, y));
          ++i;
        }
        EXPECT_TRUE(pictures[0] == pictures[1]);
        EXPECT_TRUE(pictures[0] == pictures[2]);
        // OpKeyedAlpha draws nothing from a surface without an alpha plane. Every other
        // combination must change the background; otherwise three untouched pictures would pass as
        // equal.
        const bool drawsNothing = mode == OpKeyedAlpha && src == &plain.s;
        EXPECT_EQ(pictures[0] == background, drawsNothing);
      }
}

// The physical pixels a blit and a fill of the same logical rectangle touch.
std::set<std::pair<int, int>> Touched(const Display& d) {
  // Touched means non-zero, so the buffer must be cleared to 0 first and the drawn colour must not
  // be 0.
  std::set<std::pair<int, int>> out;
  for (int y = 0; y < d.physicalHeight; ++y)
    for (int x = 0; x < d.physicalWidth; ++x)
      if (d.backBuffer[y * d.physicalWidth + x] != 0) out.insert({x, y});
  return out;
}

TEST(FillRect, CoversWhatABlitOfTheSameRectangleWrites) {
  OwnedDisplay od(7, 11);
  Display& d = od.d;
  Brush brush;
  MakeBrush(brush, 0x7777);
  SelectBrush(d, &brush);
  struct Rect {
    int x, y, w, h;
  } rects[] = {{0, 0, 1, 1}, {1, 2, 3, 4}, {0, 0, 11, 11}, {-2, -3, 5, 6}, {5, 4, 20, 20}, {2, 2, 0, 0}};
  OwnedSurface block;
  MakeSurface(block.s, 30, 30, [](int, int) { return 0x7777; });
  for (int o : {0, 1, 4}) {
    SetOrientation(d, o);
    for (const Rect& r : rects) {
      SCOPED_TRACE(testing::Message() << "orientation " << o << " rect " << r.x << "," << r.y << " " << r.w << "x" << r.h);
      ClearBackBuffer(d, 0);
      // An empty rectangle skips the blit, because a zero size there stands for the whole source.
      // The fill below must then leave the buffer untouched.
      if (r.w > 0) BlitSurface(block.s, d, r.x, r.y, r.w, r.h, 0, 0, OpCopy, 32);
      auto blitted = Touched(d);
      ClearBackBuffer(d, 0);
      FillRect(d, r.x, r.y, r.x + r.w, r.y + r.h, 32, o);
      EXPECT_EQ(Touched(d), blitted);
      // Only a rectangle wholly on the screen has a known pixel count, such as 12 for 3 x 4;
      // clipped ones are just compared with the blit.
      if (r.w > 0 && r.x >= 0 && r.y >= 0 && r.x + r.w <= d.width && r.y + r.h <= d.height) {
        EXPECT_EQ(blitted.size(), size_t(r.w * r.h));
      }
    }
  }
}

TEST(FillRect, BrushAlphaAndCorners) {
  OwnedDisplay od(4, 3);
  Display& d = od.d;
  od.fill(0xFFFF);
  FillRect(d, 0, 0, 4, 3, 32, 0);  // no brush: nothing
  EXPECT_EQ(od.phys(0, 0), 0xFFFF);
  // A null brush is refused with error 113, and no brush was selected before, so nothing is
  // returned.
  EXPECT_EQ(SelectBrush(d, nullptr), nullptr);
  EXPECT_EQ(d.lastError, 113);
  Brush black, red, pen;
  MakeBrush(black, 0x0000);
  MakeBrush(red, 0xF800);
  pen = {PenKind, 0x001F};
  EXPECT_EQ(SelectBrush(d, &black), nullptr);
  // A pen is refused as a brush and the black brush stays selected.
  EXPECT_EQ(SelectBrush(d, &pen), nullptr);
  EXPECT_EQ(d.brush, &black);
  // Covers (1, 1) and (2, 1) only. Black at weight 15 leaves 17/32 of white: 31 becomes 16 and 63
  // becomes 33, which packs to 0x8430.
  FillRect(d, 3, 2, 1, 1, 15, 0);  // corners in any order, half-open, dimmed
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(od.phys(x, y), x >= 1 && x < 3 && y == 1 ? 0x8430 : 0xFFFF) << x << "," << y;
  EXPECT_EQ(SelectBrush(d, &red), &black);
  FillRect(d, -100, -100, 100, 100, 32, 0);
  EXPECT_EQ(od.phys(3, 2), 0xF800);
  // The clear value fills bytes, not pixels: 255 gives 0xFFFF, and 0x11 in a later test gives
  // 0x1111.
  ClearBackBuffer(d, 255);
  EXPECT_EQ(od.phys(2, 1), 0xFFFF);
}

TEST_F(DisplayTest, SuspendedDisplayRefusesOutput) {
  Plain(4, 4);
  ASSERT_TRUE(Open());
  EXPECT_TRUE(d.keysTaken);
  ClearBackBuffer(d, 0x11);
  ASSERT_TRUE(Present(d));
  EXPECT_EQ(screen.presents, 1);
  SuspendDisplay(d);
  EXPECT_FALSE(d.keysTaken);
  ClearBackBuffer(d, 0x22);  // drawing is harmless
  EXPECT_FALSE(BeginDraw(d));
  EXPECT_EQ(d.lastError, 105);
  // Cleared before the next call, so that each refusal has to set 105 itself.
  d.lastError = 0;
  EXPECT_FALSE(EndDraw(d));
  EXPECT_EQ(d.lastError, 105);
  d.lastError = 0;
  EXPECT_FALSE(Present(d));
  EXPECT_EQ(d.lastError, 105);
  EXPECT_EQ(screen.presents, 1);
  EXPECT_EQ(screen.Panel(0, 0), 0x1111);
  ResumeDisplay(d);
  EXPECT_TRUE(BeginDraw(d));
  EXPECT_TRUE(Present(d));
  EXPECT_TRUE(EndDraw(d));
  EXPECT_EQ(screen.presents, 2);
  // The frame cleared to 0x22 during the suspension was kept in the back buffer and appears with
  // the first Present after resuming.
  EXPECT_EQ(screen.Panel(0, 0), 0x2222);
}

TEST_F(DisplayTest, FadesPresentSevenAndFiveFrames) {
  Plain(4, 4);
  ASSERT_TRUE(Open());
  ClearBackBuffer(d, 255);
  FadeOut(d, 4);
  ASSERT_EQ(screen.presents, 7);
  // Red of white darkened by 31, 27, 23, 19, 15, 11, 7, each pass on the last.
  const int red[7] = {30, 25, 17, 10, 4, 1, 0};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(screen.watched[i] >> 11, red[i]) << i;

  screen.presents = 0;
  screen.watched.clear();
  d.backBuffer[0] = 0xFFFF;
  d.backBuffer[1] = 0x1234;
  FadeIn(d, 6);
  ASSERT_EQ(screen.presents, 5);
  const int redIn[5] = {7, 13, 19, 25, 31};  // 31 scaled by 8, 14, 20, 26, 32
  for (int i = 0; i < 5; ++i) EXPECT_EQ(screen.watched[i] >> 11, redIn[i]) << i;
  EXPECT_EQ(screen.Panel(0, 0), 0xFFFF);  // the last frame is the frame it started from
  EXPECT_EQ(screen.Panel(1, 0), 0x1234);

  // Passes are counted as frames drawn: a pass equal to the frame on the screen
  // (the fade has reached black) is drawn but not presented again.
  auto passes = [&](auto fade, int32_t step) {
    const uint32_t before = d.framesCompleted;
    fade(d, step);
    return d.framesCompleted - before;
  };
  EXPECT_EQ(passes(FadeIn, 0), 25u);  // a step below 1 counts as 1: 25 passes, never endless
  screen.presents = 0;
  EXPECT_EQ(passes(FadeOut, -3), 26u);
  EXPECT_LT(screen.presents, 26);
  EXPECT_EQ(passes(FadeIn, INT32_MAX), 1u);  // one pass at 8; the next k does not overflow
  EXPECT_EQ(passes(FadeOut, INT32_MAX), 1u);
}

TEST_F(DisplayTest, AFrameEqualToTheShownOneIsNotPresentedAndOnlyChangedRowsAreCopied) {
  Plain(4, 4);
  ASSERT_TRUE(Open());
  ClearBackBuffer(d, 0);
  ASSERT_TRUE(Present(d));
  EXPECT_EQ(screen.presents, 1);  // the first frame is shown even when it equals the empty screen
  ASSERT_TRUE(Present(d));
  EXPECT_EQ(screen.presents, 1);
  d.backBuffer[2 * 4 + 3] = 0x1234;  // one pixel of the third row
  ASSERT_TRUE(Present(d));
  EXPECT_EQ(screen.presents, 2);
  EXPECT_EQ(screen.Panel(3, 2), 0x1234);
  ASSERT_TRUE(Present(d));
  EXPECT_EQ(screen.presents, 2);
  // A picture the front end drew over the frame itself (a message box) is
  // replaced by the next frame, even one the program did not change.
  const uint16_t dialog = 0x7777;
  std::memcpy(screen.fb.pixels, &dialog, 2);
  ASSERT_TRUE(Present(d));
  EXPECT_EQ(screen.presents, 3);
  EXPECT_EQ(screen.Panel(0, 0), 0);
  EXPECT_EQ(screen.Panel(3, 2), 0x1234);
  // A window cleared by its front end (a turn) gets the next frame even unchanged, once.
  plat::ScreenLostFrame();
  ASSERT_TRUE(Present(d));
  EXPECT_EQ(screen.presents, 4);
  ASSERT_TRUE(Present(d));
  EXPECT_EQ(screen.presents, 4);
  EXPECT_EQ(d.framesCompleted, 7u);
}

TEST(DisplaySpans, WideFillsColumnsAndFadesMatchThePixelArithmetic) {
  uint32_t seed = 99;
  auto next = [&] { return seed = seed * 1103515245u + 12345u, uint16_t(seed >> 16); };
  for (plat::PixelFormat f : {plat::PixelFormat::Rgb565, plat::PixelFormat::Rgb555}) {
    // A width of 37 is no multiple of 2, 4 or 8, so a loop that handles several pixels at a time
    // must also finish a remainder. Each of the three rows takes a different route.
    OwnedDisplay od(37, 3, f);
    Display& d = od.d;
    // RGB555 leaves bit 15 unused, so the random pixels and colours are kept to 15 bits.
    const uint16_t valid = f == plat::PixelFormat::Rgb565 ? 0xFFFF : 0x7FFF;
    for (int i = 0; i < d.pixelCount; ++i) d.backBuffer[i] = next() & valid;
    std::vector<uint16_t> before(d.backBuffer, d.backBuffer + d.pixelCount);
    Brush brush;
    MakeBrush(brush, 0x1234 & valid);
    SelectBrush(d, &brush);
    FillRect(d, 0, 0, 37, 1, 15, 0);
    OwnedSurface bar;
    MakeSurface(bar.s, 1, 1, [&](int, int) { return 0x4321 & valid; });
    // Spreads the single source pixel over all 37 pixels of row 1 at weight 9; row 2 is only
    // faded.
    BlitColumn(bar.s, d, 0, 1, 37, 0, OpBlend, 9);
    FadeIn(d, 100);  // one pass: k = 8 over a copy of the frame
    for (int x = 0; x < 37; ++x) {
      // The expected value repeats the drawing order, blend first and darken second, because each
      // step rounds down and another order could differ by a level.
      uint16_t filled = PixelBlend(brush.colour, before[x], 15, d.spreadShift, d.spreadMask);
      uint16_t banded = PixelBlend(bar.s.pixels[0], before[37 + x], 9, d.spreadShift, d.spreadMask);
      ASSERT_EQ(od.phys(x, 0), PixelDarken(filled, 8, d.spreadShift, d.spreadMask)) << x;
      ASSERT_EQ(od.phys(x, 1), PixelDarken(banded, 8, d.spreadShift, d.spreadMask)) << x;
      ASSERT_EQ(od.phys(x, 2), PixelDarken(before[74 + x], 8, d.spreadShift, d.spreadMask)) << x;
    }
  }
}

TEST_F(DisplayTest, CloseReleasesTheBackBuffer) {
  Plain(4, 4);
  ASSERT_TRUE(Open());
  DisplayClose(d);
  EXPECT_EQ(d.backBuffer, nullptr);
  EXPECT_FALSE(d.keysTaken);
  EXPECT_FALSE(Present(d));
  ClearBackBuffer(d, 0);  // harmless without a back buffer
  // Without a back buffer the fade has to end without presenting, which the zero count confirms.
  FadeOut(d, 4);
  EXPECT_EQ(screen.presents, 0);
}

}  // namespace

// Clearing around a kept rectangle: in every orientation of a screen that is not
// square, exactly the logical pixels of the kept rectangle (clipped to the
// screen) keep what they held and every other pixel is cleared.
TEST(ClearOutside, KeepsExactlyTheClippedRectangleInEveryOrientation) {
  const Rect kept[] = {
      {2, 3, 5, 7},      // inside
      {-4, -2, 3, 4},    // over the top-left corner
      {4, 5, 40, 40},    // over the bottom-right corner
      {0, 0, 40, 40},    // the whole screen and more
      {3, 3, 3, 8},      // empty: everything cleared
      {8, 2, 5, 6},      // inverted
      {50, 50, 60, 60},  // off the screen
      {0, 4, 1, 5},      // one pixel at the edge
  };
  Display d;
  DisplayInit(d);
  ASSERT_TRUE(DisplayOpenMemory(d, 7, 11, plat::PixelFormat::Rgb565));
  for (int o : {Orientation0, Orientation90, Orientation270}) {
    SetOrientation(d, o);
    for (const Rect& r : kept) {
      SCOPED_TRACE(testing::Message() << "orientation " << o << " rect " << r.left << "," << r.top << ","
                                      << r.right << "," << r.bottom);
      for (int i = 0; i < d.pixelCount; ++i) d.backBuffer[i] = uint16_t(0x1000 + i);
      std::vector<uint16_t> before(d.backBuffer, d.backBuffer + d.pixelCount);
      ClearBackBufferOutside(d, 0x5A, r);
      for (int y = 0; y < d.height; ++y)
        for (int x = 0; x < d.width; ++x) {
          uint16_t& p = Logical(d, x, y);
          const uint16_t held = before[size_t(&p - d.backBuffer)];
          ASSERT_EQ(p, r.Holds(x, y) ? held : uint16_t(0x5A5A)) << x << "," << y;
        }
    }
  }
  DisplayDestroy(d);
}
