// Text drawn straight into 16-bit pixels against the same text drawn with 8-bit
// channels and packed afterwards, the blend without a division, and the shaping
// that is done once for a text measured, laid out and drawn.
#include <gtest/gtest.h>

#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "platform/font.h"
#include "platform/font_internal.h"
#include "platform/text.h"

using namespace plat;

namespace {

FontHandle MakeFont(const char16_t* face, int height, int weight) {
  LogFont lf{};
  lf.height = height;
  lf.weight = weight;
  std::u16string name(face);
  name.copy(lf.faceName, name.size());
  return CreateFontIndirect(lf);
}

uint16_t Pack(uint32_t rgb, bool green6) {
  const uint16_t p = uint16_t((((rgb >> 19) & 0x1F) << 10) | (((rgb >> 11) & 0x1F) << 5) | ((rgb >> 3) & 0x1F));
  return green6 ? uint16_t((p & 0x1F) | ((p >> 5) << 6)) : p;
}

struct Case {
  const char16_t* text;
  uint32_t format;
  int width, height;  // of the canvas
  TextRect rect;
  uint32_t colour, background;
  BackgroundMode mode;
  int fontHeight, weight;
};

}  // namespace

// Every pixel of the 16-bit drawing is the pixel of the 8-bit drawing on a canvas of
// the background colour, cut to five bits a channel; the laid-out heights agree.
// The cases cover overlapping neighbour glyphs (kerned pairs, synthetic bold),
// lines whose background box paints over the line above, centring, a clip smaller
// than the canvas, a rectangle wider than the canvas without clipping, the
// transparent mode and a fallback face.
TEST(PackedText, PixelsAreTheEightBitPixelsCutToFiveBits) {
  const Case cases[] = {
      {u"07 - The Long And Winding Road, Live.mp3", 0, 480, 28, {0, 0, 480, 28}, 0x0A0A0A, 0xFFFFFF,
       BackgroundMode::Opaque, 28, 500},
      {u"AVAWAY Ty. Wa Yo T.", 0, 300, 30, {0, 0, 300, 30}, 0xFFFFFF, 0x000000, BackgroundMode::Opaque, 30, 700},
      // Marks drawn over their letter and over each other.
      {u"a\u0301\u0301\u0301 e\u0308\u0308 n\u0303", 0, 200, 30, {0, 0, 200, 30}, 0x0A0A0A, 0xFFFFFF,
       BackgroundMode::Opaque, 26, 400},
      // Glyphs reaching into the line below, whose background box paints over them.
      {u"\u239B\u239C\u239D x\u0332\u0332\r\n\u239E\u239F\u23A0 \u01F5", 0, 200, 60, {0, 0, 200, 60}, 0x0A0A0A,
       0xFFFFFF, BackgroundMode::Opaque, 26, 400},
      {u"A title long enough to wrap onto three lines of the box, gjpqy below", 16, 200, 120, {0, 0, 200, 120},
       0xB4B4B4, 0x102030, BackgroundMode::Opaque, 26, 400},
      {u"Centred words\r\nand a second line", 17, 260, 60, {0, 0, 260, 60}, 0xC8C8C8, 0x000000,
       BackgroundMode::Opaque, 26, 400},
      {u"Clipped to a smaller rectangle", 32, 300, 40, {20, 5, 180, 30}, 0x123456, 0xFEDCBA, BackgroundMode::Opaque,
       26, 400},
      {u"wide", 0x1 | 0x100, 40, 30, {0, 0, 400, 30}, 0xFFFFFF, 0x000000, BackgroundMode::Opaque, 26, 400},
      {u"Transparent & kept", 0, 220, 30, {0, 0, 220, 30}, 0x00FF00, 0xFF00FF, BackgroundMode::Transparent, 26,
       400},
      {u"\u65e5\u672c\u8a9e \u041c\u043e\u0441\u043a\u0432\u0430", 0, 240, 30, {0, 0, 240, 30}, 0x0A0A0A,
       0xFFFFFF, BackgroundMode::Opaque, 26, 400},
      // Right-to-left runs (glyphs placed leftwards) with joined letters and marks.
      {u"\u05e9\u05b8\u05c1\u05dc\u05d5\u05b9\u05dd 12 \u0645\u0631\u062d\u0628\u0627\u064b AV", 0, 300, 34,
       {0, 0, 300, 34}, 0x0A0A0A, 0xFFFFFF, BackgroundMode::Opaque, 28, 500},
      // One line starting left of the canvas and running past its right edge.
      {u"WAVY fjord, Tj AT ffi", 0x100, 120, 30, {-15, 0, 400, 30}, 0xFFFFFF, 0x000000, BackgroundMode::Opaque, 28,
       700},
  };
  for (const Case& c : cases) {
    FontHandle font = MakeFont(u"Tahoma", c.fontHeight, c.weight);
    ASSERT_NE(font, nullptr);
    const TextColours colours{c.colour, c.background, c.mode};
    std::vector<uint32_t> rgb(size_t(c.width) * c.height, c.background);
    TextCanvas wide{rgb.data(), c.width, c.height, c.width};
    const int h8 = DrawText(&wide, font, c.text, -1, c.rect, c.format | DT_NOPREFIX, colours);
    for (bool green6 : {false, true}) {
      const int stride = c.width + 3;  // rows wider than the canvas stay untouched
      std::vector<uint16_t> packed(size_t(stride) * c.height, 0x1234);
      PackedTextCanvas narrow{packed.data(), c.width, c.height, stride, green6};
      const int h16 = DrawTextPacked(&narrow, font, c.text, -1, c.rect, c.format | DT_NOPREFIX, colours);
      EXPECT_EQ(h16, h8) << ToUtf8(c.text);
      int differ = 0;
      for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x)
          differ += packed[size_t(y) * stride + x] != Pack(rgb[size_t(y) * c.width + x], green6);
        for (int x = c.width; x < stride; ++x) EXPECT_EQ(packed[size_t(y) * stride + x], 0x1234);
      }
      EXPECT_EQ(differ, 0) << ToUtf8(c.text) << (green6 ? " 565" : " 555");
    }
    DeleteFont(font);
  }
}

// The same glyphs drawn in one colour pair after another (as a list row after the
// now-playing title) get each pair's blends, not the ones kept from the pair before.
TEST(PackedText, GlyphsDrawnInOtherColoursAreBlendedForThem) {
  FontHandle font = MakeFont(u"Tahoma", 28, 500);
  ASSERT_NE(font, nullptr);
  const int width = 300, height = 34;
  const TextRect rect{0, 0, width, height};
  const TextColours pairs[] = {{0x0A0A0A, 0xFFFFFF, BackgroundMode::Opaque},
                               {0xB4B4B4, 0xFFFFFF, BackgroundMode::Opaque},
                               {0xFFFFFF, 0x000000, BackgroundMode::Opaque},
                               {0x0A0A0A, 0xFFFFFE, BackgroundMode::Opaque},
                               {0x0A0A0A, 0xFFFFFF, BackgroundMode::Opaque}};
  for (bool green6 : {true, false})
    for (const TextColours& colours : pairs) {
      std::vector<uint32_t> rgb(size_t(width) * height, colours.background);
      TextCanvas wide{rgb.data(), width, height, width};
      DrawText(&wide, font, u"Rather Long Title.mp3", -1, rect, DT_NOPREFIX, colours);
      std::vector<uint16_t> packed(size_t(width) * height);
      PackedTextCanvas narrow{packed.data(), width, height, width, green6};
      DrawTextPacked(&narrow, font, u"Rather Long Title.mp3", -1, rect, DT_NOPREFIX, colours);
      int differ = 0;
      for (size_t i = 0; i < packed.size(); ++i) differ += packed[i] != Pack(rgb[i], green6);
      EXPECT_EQ(differ, 0) << std::hex << colours.text << " on " << colours.background << (green6 ? " 565" : " 555");
    }
  DeleteFont(font);
}

// Overlapping glyphs blend right when the marks of the pixels glyphs touched have
// come round: a text drawn again 65 535 drawings later (after a text that reaches
// none of its pixels) does not take the marks of its own last drawing for this one's.
TEST(PackedText, OverlapsStayRightWhenTheTouchedMarksComeRound) {
  FontHandle font = MakeFont(u"Tahoma", 14, 700);
  ASSERT_NE(font, nullptr);
  const int width = 60, height = 16;
  const TextColours colours{0x0A0A0A, 0xFFFFFF, BackgroundMode::Opaque};
  std::vector<uint32_t> rgb(size_t(width) * height, 0xFFFFFF);
  TextCanvas wide{rgb.data(), width, height, width};
  const TextRect right{20, 0, width, height};
  DrawText(&wide, font, u"AVAfj", -1, right, DT_NOPREFIX, colours);
  std::vector<uint16_t> packed(size_t(width) * height);
  auto draw = [&](const char16_t* text, const TextRect& rect) {
    PackedTextCanvas canvas{packed.data(), width, height, width, true};
    DrawTextPacked(&canvas, font, text, -1, rect, DT_NOPREFIX, colours);
  };
  draw(u"AVAfj", right);
  for (int i = 0; i < 65534; ++i) draw(u"i", TextRect{0, 0, 10, height});
  draw(u"AVAfj", right);
  int differ = 0;
  for (size_t k = 0; k < packed.size(); ++k) differ += packed[k] != Pack(rgb[k], true);
  EXPECT_EQ(differ, 0);
  DeleteFont(font);
}

// A one-line text with more different glyphs than a face's glyph cache holds is
// drawn with every glyph it placed (the cache is not emptied under the drawing):
// the same pixels as the 8-bit drawing.
TEST(PackedText, ALineOfMoreGlyphsThanTheCacheHoldsIsDrawnWhole) {
  FontHandle font = MakeFont(u"Tahoma", 12, 400);
  ASSERT_NE(font, nullptr);
  std::u16string text;
  for (char16_t c = 0x4E00; text.size() < font_detail::kMaxCachedGlyphs + 600; ++c) text += c;
  ASSERT_EQ(CountMissingGlyphs(font, text.c_str(), -1), 0) << "no CJK face is installed";
  const int width = 400, height = 16;
  // The line's first glyphs are on the canvas; the cache fills up with the glyphs after them.
  const TextRect rect{0, 0, width, height};
  const TextColours colours{0x0A0A0A, 0xFFFFFF, BackgroundMode::Opaque};
  std::vector<uint32_t> rgb(size_t(width) * height, 0xFFFFFF);
  TextCanvas wide{rgb.data(), width, height, width};
  ASSERT_GT(DrawText(&wide, font, text.c_str(), -1, rect, DT_SINGLELINE | DT_NOPREFIX, colours), 0);
  std::vector<uint16_t> packed(size_t(width) * height);
  PackedTextCanvas narrow{packed.data(), width, height, width, true};
  ASSERT_GT(DrawTextPacked(&narrow, font, text.c_str(), -1, rect, DT_SINGLELINE | DT_NOPREFIX, colours), 0);
  int differ = 0, inked = 0;
  for (size_t i = 0; i < packed.size(); ++i) {
    differ += packed[i] != Pack(rgb[i], true);
    inked += rgb[i] != 0xFFFFFF;
  }
  EXPECT_EQ(differ, 0);
  EXPECT_GT(inked, 100);
  DeleteFont(font);
}

// The blend without a division gives what the division gives, for every channel
// value under, every colour value over and every coverage.
TEST(PackedText, BlendWithoutADivisionIsTheRoundedQuotient) {
  int wrong = 0;
  for (uint32_t a = 0; a < 256; ++a)
    for (uint32_t under = 0; under < 256; ++under)
      for (uint32_t over = 0; over < 256; ++over)
        wrong += font_detail::BlendChannel(under, over, a) != (under * (255 - a) + over * a + 127) / 255;
  EXPECT_EQ(wrong, 0);
}

// The shaping kept for the last text is used only for the same font and the same
// characters: another text in the same buffer, or a new font made where a deleted
// one was, is shaped again.
TEST(PackedText, ATextIsShapedAgainForAnotherTextOrFont) {
  char16_t buffer[32] = u"Elapsed";
  FontHandle small = MakeFont(u"Tahoma", 20, 400);
  int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
  ASSERT_TRUE(GetTextExtent(small, buffer, -1, &w1, &h1));
  CopyText(buffer, 32, u"Elapsed time");
  ASSERT_TRUE(GetTextExtent(small, buffer, -1, &w2, &h2));
  EXPECT_GT(w2, w1);
  ASSERT_TRUE(GetTextExtent(small, buffer, 7, &w2, &h2));  // a length shorter than the text
  EXPECT_EQ(w2, w1);
  FontHandle large = MakeFont(u"Tahoma", 40, 400);
  int wLarge = 0, h = 0;
  ASSERT_TRUE(GetTextExtent(large, buffer, 7, &wLarge, &h));
  EXPECT_GT(wLarge, w1 * 3 / 2);
  DeleteFont(small);
  DeleteFont(large);
  // A font made where a deleted one was (copies standing in for them, at one
  // address): its text is shaped with its own face.
  auto advances = [](FontObject& font) {
    std::lock_guard<std::mutex> hold(font_detail::FontSystem().lock);
    int64_t total = 0;
    for (const font_detail::ShapedGlyph& g : font_detail::ShapedText(font, u"Elapsed", 7).glyphs) total += g.advance;
    return font_detail::PixelsCeil(total);
  };
  small = MakeFont(u"Tahoma", 20, 400);
  large = MakeFont(u"Tahoma", 40, 400);
  alignas(FontObject) unsigned char place[sizeof(FontObject)];
  FontObject* stand = new (place) FontObject(*small);
  EXPECT_EQ(advances(*stand), w1);
  stand->~FontObject();
  stand = new (place) FontObject(*large);
  EXPECT_EQ(advances(*stand), wLarge);
  stand->~FontObject();
  DeleteFont(small);
  DeleteFont(large);
}
