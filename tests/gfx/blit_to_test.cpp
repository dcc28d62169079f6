/*
 * Checks that BlitSurfaceTo draws one surface into another with clipping, a colour key and an
 * alpha plane. Each test fills both surfaces with known pixels, blits, and reads the result back
 * through at() and alphaAt(). The display is passed for its pixel format constants; its own pixels
 * are not examined.
 */
#include <gtest/gtest.h>

#include "tests/gfx/gfx_fixtures.h"

namespace {

constexpr uint16_t Bg = 0x4208;

TEST(BlitSurfaceTo, ClipsToTheDestinationSurface) {
  OwnedDisplay d(2, 2);
  OwnedSurface src, dst;
  MakeSurface(src.s, 6, 6, Mark);
  MakeSurface(dst.s, 4, 3, [](int, int) { return Bg; });
  // Zero width and height take the whole 6 x 6 source. Placed at (-1, 1), its column 0 falls off
  // the left, so destination (0, 1) gets source (1, 0) and row 0 stays Bg.
  EXPECT_TRUE(BlitSurfaceTo(dst.s, d.d, src.s, -1, 1, 0, 0, 0, 0, OpCopy, 32));
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(dst.at(x, y), y >= 1 ? Mark(x + 1, y - 1) : Bg) << x << "," << y;
  // A rectangle reaching past the source is cut to it.
  MakeSurface(dst.s, 4, 3, [](int, int) { return Bg; });
  EXPECT_TRUE(BlitSurfaceTo(dst.s, d.d, src.s, 0, 0, 50, 50, 4, 4, OpCopy, 32));
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(dst.at(x, y), x < 2 && y < 2 ? Mark(x + 4, y + 4) : Bg);
}

TEST(BlitSurfaceTo, KeyIsTheFirstPixelOfTheDrawnRectangle) {
  OwnedDisplay d(2, 2);
  OwnedSurface src, dst;
  // Row 0x0001 0x0005 0x0002 0x0002: from (2, 0) the key is 0x0002, not pixel (0, 0).
  MakeSurface(src.s, 4, 1, [](int x, int) { return x == 0 ? 0x0001 : x == 1 ? 0x0005 : 0x0002; });
  MakeSurface(dst.s, 2, 1, [](int, int) { return Bg; });
  EXPECT_TRUE(BlitSurfaceTo(dst.s, d.d, src.s, 0, 0, 2, 1, 2, 0, OpKeyed, 32));
  EXPECT_EQ(dst.at(0, 0), Bg);
  EXPECT_EQ(dst.at(1, 0), Bg);
  // From (0, 0) the key becomes 0x0001, so pixel 0 is skipped and 0x0005 is drawn.
  EXPECT_TRUE(BlitSurfaceTo(dst.s, d.d, src.s, 0, 0, 2, 1, 0, 0, OpKeyed, 32));
  EXPECT_EQ(dst.at(0, 0), Bg);
  EXPECT_EQ(dst.at(1, 0), 0x0005);
}

TEST(BlitSurfaceTo, AlphaPlaneIgnoresTheModeAndTheDestinationAlphaStays) {
  OwnedDisplay d(2, 2, plat::PixelFormat::Rgb555);
  OwnedSurface src, dst;
  MakeSurface(src.s, 2, 1, [](int, int) { return 0x0000; });  // every pixel equals the key
  AddAlpha(src.s, [](int x, int) { return x == 0 ? 32 : 16; });
  MakeSurface(dst.s, 2, 1, [](int, int) { return 0x7FFF; });
  AddAlpha(dst.s, [](int, int) { return 7; });
  EXPECT_TRUE(BlitSurfaceTo(dst.s, d.d, src.s, 0, 0, 0, 0, 0, 0, OpKeyedAlpha, 32));
  EXPECT_EQ(dst.at(0, 0), 0x0000);
  // Half of 31 is 15 in each RGB555 field, which packs to 0x3DEF; halving RGB565 fields would give
  // 0x3BEF.
  EXPECT_EQ(dst.at(1, 0), 0x3DEF);  // folded with the RGB555 constants of the display
  EXPECT_EQ(dst.alphaAt(0, 0), 7);
  EXPECT_EQ(dst.alphaAt(1, 0), 7);
}

TEST(BlitSurfaceTo, NeedsBothPlanes) {
  OwnedDisplay d(2, 2);
  OwnedSurface src, none;
  MakeSurface(src.s, 2, 2, Mark);
  EXPECT_FALSE(BlitSurfaceTo(none.s, d.d, src.s, 0, 0, 0, 0, 0, 0, OpCopy, 32));
  EXPECT_FALSE(BlitSurfaceTo(src.s, d.d, none.s, 0, 0, 0, 0, 0, 0, OpCopy, 32));
  // Onto itself: an overlapping copy moves the pixels like memmove.
  EXPECT_TRUE(BlitSurfaceTo(src.s, d.d, src.s, 0, 1, 0, 0, 0, 0, OpCopy, 32));
  EXPECT_EQ(src.at(0, 1), Mark(0, 0));
  EXPECT_EQ(src.at(1, 1), Mark(1, 0));
}

}  // namespace
