#include <gtest/gtest.h>

#include <vector>

#include "gfx/blit_rows.h"
#include "gfx/pixel.h"
#include "tests/gfx/gfx_fixtures.h"

namespace {

struct BlendCase {
  uint16_t src, dst;
  uint32_t a;
  bool rgb565;
  uint16_t expected;
};

TEST(PixelBlend, ExactValues) {
  const BlendCase cases[] = {
      {0x0000, 0xFFFF, 16, true, 0x7BEF},   // black over white: each channel halved, truncated
      {0xFFFF, 0x0000, 16, true, 0x7BEF},
      {0xF800, 0x001F, 32, true, 0xF800},   // 32 reproduces the source
      {0xF800, 0x001F, 0, true, 0x001F},    // 0 keeps the destination
      {0x07E0, 0x0000, 8, true, 0x01E0},    // green 63 * 8 / 32 = 15
      {0x0000, 0x7FFF, 16, false, 0x3DEF},  // RGB555 black over white
      {0x7C00, 0x03E0, 16, false, 0x3DE0},  // red over green: 15 red, 15 green
      {0x1234, 0xABCD, 32, false, 0x1234},
  };
  for (const BlendCase& c : cases) {
    unsigned s = c.rgb565 ? Rgb565SpreadShift : Rgb555SpreadShift;
    uint32_t m = c.rgb565 ? Rgb565SpreadMask : Rgb555SpreadMask;
    EXPECT_EQ(PixelBlend(c.src, c.dst, c.a, s, m), c.expected)
        << std::hex << c.src << " over " << c.dst << " a=" << std::dec << c.a;
  }
}

TEST(PixelBlend, EveryPairAtOpaqueAndZeroIsExact) {
  // Borrows of the wrapped difference must never leak into a neighbour channel.
  for (uint32_t s = 0; s < 0x10000; s += 97)
    for (uint32_t d = 0; d < 0x10000; d += 89) {
      ASSERT_EQ(PixelBlend(s, d, 32, 16, Rgb565SpreadMask), s);
      ASSERT_EQ(PixelBlend(s, d, 0, 16, Rgb565SpreadMask), d);
      // RGB555 has no channel in the top bit, so it is cleared in the inputs before comparing.
      ASSERT_EQ(PixelBlend(s & 0x7FFF, d & 0x7FFF, 32, 15, Rgb555SpreadMask), s & 0x7FFF);
    }
}

TEST(PixelBlend, ChannelsStayBetweenSourceAndDestination) {
  for (uint32_t s = 0; s < 0x10000; s += 131)
    for (uint32_t d = 0; d < 0x10000; d += 127)
      for (uint32_t a : {1u, 15u, 16u, 31u}) {
        uint16_t r = PixelBlend(s, d, a, 16, Rgb565SpreadMask);
        // Shift and width of red, green and blue in RGB565.
        for (auto [shift, bits] : {std::pair{11, 5}, std::pair{5, 6}, std::pair{0, 5}}) {
          uint32_t mask = (1u << bits) - 1;
          uint32_t cs = (s >> shift) & mask, cd = (d >> shift) & mask, cr = (r >> shift) & mask;
          ASSERT_GE(cr, std::min(cs, cd));
          ASSERT_LE(cr, std::max(cs, cd));
          // The right shift rounds down, also for negative differences. From 31 towards 0 at
          // weight 16 the step is -496 >> 5 = -16, leaving 15, not 16. The sum is unsigned, and
          // adding a negative step wraps back to the right value.
          ASSERT_EQ(cr, cd + ((int32_t(cs) - int32_t(cd)) * int32_t(a) >> 5)) << s << " " << d << " " << a;
        }
      }
}

// The span blend of a constant colour (the fills and the gradient bars) gives every
// pixel what the pixel blend gives it: every destination value, every factor, both
// formats, colours at the channels' extremes and between, spans that end between
// two vector words.
TEST(BlendSpanConstant, EveryPixelIsThePixelBlend) {
  const uint16_t colours[] = {0x0000, 0xFFFF, 0xF800, 0x07E0, 0x001F, 0x8410, 0x7BEF, 0x0821, 0xFFDF, 0x1234, 0xA5C3};
  std::vector<uint16_t> span(0x10000), want(0x10000);
  for (bool rgb565 : {true, false}) {
    const unsigned sh = rgb565 ? Rgb565SpreadShift : Rgb555SpreadShift;
    const uint32_t m = rgb565 ? Rgb565SpreadMask : Rgb555SpreadMask;
    for (uint16_t colour : colours)
      for (uint32_t a = 0; a <= 32; ++a) {
        const uint16_t c = rgb565 ? colour : uint16_t(colour & 0x7FFF);
        for (uint32_t d = 0; d < 0x10000; ++d) {
          span[d] = uint16_t(d * 40503u);  // every value once, neighbours far apart
          want[d] = PixelBlend(c, span[d], a, sh, m);
        }
        // Spans of 0x10000, 16 + 7 and 9 pixels: whole words and tails.
        BlendSpanConstant(span.data(), 0x10000 - 32, c, a, sh, m);
        BlendSpanConstant(span.data() + 0x10000 - 32, 23, c, a, sh, m);
        BlendSpanConstant(span.data() + 0x10000 - 9, 9, c, a, sh, m);
        int wrong = 0;
        for (uint32_t d = 0; d < 0x10000; ++d) wrong += span[d] != want[d];
        ASSERT_EQ(wrong, 0) << std::hex << c << " a=" << std::dec << a << (rgb565 ? " 565" : " 555");
      }
  }
}

TEST(PixelDarken, ScalesEachChannel) {
  EXPECT_EQ(PixelDarken(0xFFFF, 32, 16, Rgb565SpreadMask), 0xFFFF);
  EXPECT_EQ(PixelDarken(0xFFFF, 16, 16, Rgb565SpreadMask), 0x7BEF);
  EXPECT_EQ(PixelDarken(0xFFFF, 0, 16, Rgb565SpreadMask), 0x0000);
  // 31 * 20 / 32 = 19.4 and 63 * 20 / 32 = 39.4, both truncated.
  EXPECT_EQ(PixelDarken(0xFFFF, 20, 16, Rgb565SpreadMask), (19u << 11) | (39u << 5) | 19u);
  EXPECT_EQ(PixelDarken(0x7FFF, 20, 15, Rgb555SpreadMask), (19u << 10) | (19u << 5) | 19u);
}

TEST(MakeColor, PacksIntoTheDisplayFormat) {
  OwnedDisplay d565(4, 4, plat::PixelFormat::Rgb565), d555(4, 4, plat::PixelFormat::Rgb555);
  EXPECT_EQ(MakeColor(d565.d, 230, 230, 230), 0xE73C);
  EXPECT_EQ(MakeColor(d565.d, 0, 255, 0), 0x07E0);
  EXPECT_EQ(MakeColor(d555.d, 0, 255, 0), 0x03E0);
  EXPECT_EQ(MakeColor(d555.d, 255, 255, 255), 0x7FFF);
  EXPECT_EQ(d565.d.formatFlag, 128);
  EXPECT_EQ(d555.d.formatFlag, 64);
}

}  // namespace
