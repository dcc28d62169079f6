// Rendering texts into Surfaces: sizes in measured and box mode, wrapping, the
// ampersand, the pixel packing and the fallback faces.
#include <gtest/gtest.h>

#include <string>

#include "gfx/text_render.h"
#include "platform/font.h"
#include "platform/text.h"
#include "tests/gfx/text_fixture.h"

namespace {

// Tests render text into an OwnedSurface through this helper and then read back its size, single
// pixels or the number of ink pixels. The helper passes on box and flags and fills in a default
// style: 26 high, weight 400, white on black. A MemoryDisplay has to exist first, because it
// supplies the pixel format. Ink is counted against the top-left pixel, so the counts hold only
// while no glyph touches that corner. Tests that need a font handle create it with the same height
// and weight as the defaults and delete it themselves.
bool Render(OwnedSurface& out, const Display& d, const char16_t* text, uint32_t flags, int boxWidth, int boxHeight,
            int adjust, int height = 26, int weight = 400, uint32_t colour = 0xFFFFFF, uint32_t background = 0) {
  // RenderText takes the style before the text and the background last, so the arguments are
  // reordered here.
  return RenderText(out.s, d, height, weight, colour, text, flags, boxWidth, boxHeight, adjust, background);
}

TEST(TextFace, TahomaFromTheWineFolderAndItsBoldFace) {
  // The assertions below name exact font files, so the test is skipped before any handle is
  // created when they are not installed.
  if (!HaveWineTahoma()) GTEST_SKIP() << "fonts-wine is not installed";
  plat::FontHandle regular = CreateUiFont(26, 400);
  plat::FontHandle bold = CreateUiFont(30, 700);
  ASSERT_TRUE(regular && bold);
  EXPECT_EQ(plat::FontFacePath(regular), "/usr/share/wine/fonts/tahoma.ttf");
  EXPECT_EQ(plat::FontFacePath(bold), "/usr/share/wine/fonts/tahomabd.ttf");
  plat::FontMetrics m;
  ASSERT_TRUE(plat::GetFontMetrics(regular, &m));
  EXPECT_EQ(m.height, 26);  // the requested height is the cell height
  plat::DeleteFont(regular);
  plat::DeleteFont(bold);
}

TEST(TextFace, UnknownFaceFallsBackToASansSerif) {
  plat::LogFont lf{};
  lf.height = 20;
  std::u16string name = u"No Such Face 123";
  // copy writes no terminator; the zeroed lf supplies the one that ends the name.
  name.copy(lf.faceName, name.size());
  plat::FontHandle font = plat::CreateFontIndirect(lf);
  ASSERT_NE(font, nullptr);
  // Only part of the path is matched, so the folder and the exact variant of the face may differ
  // between machines.
  EXPECT_NE(plat::FontFacePath(font).find("DejaVuSans"), std::string::npos) << plat::FontFacePath(font);
  plat::DeleteFont(font);
}

TEST(TextRender, BoldIsHeavierThanRegular) {
  MemoryDisplay d;
  OwnedSurface regular, bold;
  ASSERT_TRUE(Render(regular, d.display, u"Illinois", 0, 0, 0, 0, 30, 400));
  ASSERT_TRUE(Render(bold, d.display, u"Illinois", 0, 0, 0, 0, 30, 700));
  // Text and height are equal, so weight is the only difference. A regular ink count of 400 would
  // demand more than 500 for bold.
  EXPECT_GT(bold.Ink(), regular.Ink() * 5 / 4);
}

TEST(TextRender, MeasuredModeIsTheOneLineExtent) {
  MemoryDisplay d;
  OwnedSurface s;
  ASSERT_TRUE(Render(s, d.display, u"Elapsed 12:34", 0, 0, 0, 0));
  int w = 0, h = 0;
  // The reference extent must come from the height and weight that Render uses by default, or the
  // widths would not be comparable.
  plat::FontHandle font = CreateUiFont(26, 400);
  ASSERT_TRUE(plat::GetTextExtent(font, u"Elapsed 12:34", -1, &w, &h));
  plat::DeleteFont(font);
  EXPECT_EQ(s.s.width, w);
  EXPECT_EQ(s.s.height, 26);
  EXPECT_EQ(s.s.alphaSize, 0u);
  EXPECT_GT(s.Ink(), 50);
}

TEST(TextRender, LongTitleWrapsAndGrowsTheHeightKeepingTheBoxWidth) {
  MemoryDisplay d;
  const char16_t* title = u"A Very Long Title That Certainly Does Not Fit On One Line Of The Box";
  OwnedSurface wrapped, single, centred;
  ASSERT_TRUE(Render(wrapped, d.display, title, TextWordWrap, 480, 640, -140));
  ASSERT_TRUE(Render(centred, d.display, title, TextCentredWrap, 480, 640, -140));
  ASSERT_TRUE(Render(single, d.display, title, TextSingleLine, 480, 640, -140));
  // The adjustment is added to the box width: 480 - 140 = 340. The surface keeps that width in
  // wrapped, centred and single-line mode.
  EXPECT_EQ(wrapped.s.width, 340);
  EXPECT_EQ(centred.s.width, 340);
  EXPECT_GE(wrapped.s.height, 3 * 26);
  // Height grows in whole lines of 26, so the box height of 640 does not show up in the result.
  EXPECT_EQ(wrapped.s.height % 26, 0);
  EXPECT_EQ(centred.s.height, wrapped.s.height);
  EXPECT_EQ(single.s.width, 340);
  EXPECT_EQ(single.s.height, 26);
  // Every line of the wrapped title is drawn: the last line has ink.
  int lastLineInk = 0;
  for (int y = wrapped.s.height - 26; y < wrapped.s.height; ++y)
    for (int x = 0; x < wrapped.s.width; ++x) lastLineInk += wrapped.At(x, y) != wrapped.At(0, 0);
  EXPECT_GT(lastLineInk, 20);
}

TEST(TextRender, LinesBreakOnlyAtLineEndsWithoutWordWrap) {
  MemoryDisplay d;
  OwnedSurface s, t;
  ASSERT_TRUE(Render(s, d.display, u"first line\r\nsecond line\nthird", TextLinesOnly, 480, 640, -10));
  // A carriage return with its line feed counts as one break. Counted as two, it would add an
  // empty line and give 104 instead of 78.
  EXPECT_EQ(s.s.height, 3 * 26);
  // Without word wrap a long line is not broken; it is cut at the box edge.
  ASSERT_TRUE(Render(t, d.display, u"A Very Long Title That Certainly Does Not Fit On One Line", TextLinesOnly, 200,
                     640, 0));
  EXPECT_EQ(t.s.height, 26);
}

TEST(TextRender, WordLongerThanTheBoxBreaksBetweenCharacters) {
  MemoryDisplay d;
  OwnedSurface s;
  ASSERT_TRUE(Render(s, d.display, u"Supercalifragilisticexpialidocious", TextWordWrap, 80, 640, 0));
  EXPECT_EQ(s.s.width, 80);
  // The word has no space to break at, so reaching three lines proves that it was split between
  // letters.
  EXPECT_GE(s.s.height, 3 * 26);
  // Nothing is lost at the right edge: each line's ink stays inside the box.
  for (int y = 0; y < s.s.height; ++y) EXPECT_EQ(s.At(79, y), s.At(0, 0)) << y;
}

TEST(TextFace, FontsStayUsableAcrossAFontSystemReset) {
  MemoryDisplay d;
  plat::FontHandle font = CreateUiFont(26, 400);
  ASSERT_NE(font, nullptr);
  // The handle is made before the reset and used after it, so it must not depend on state that the
  // reset drops.
  plat::FontSystemReset();
  OwnedSurface s;
  ASSERT_TRUE(RenderTextWithFont(s.s, d.display, font, 0xFFFFFF, u"Привет 日本", 0, 0, 0, 0, 0));
  EXPECT_GT(s.Ink(), 100);
  // Ink alone would not be enough above, since the placeholder for a missing character also leaves
  // ink.
  EXPECT_EQ(plat::CountMissingGlyphs(font, u"Привет 日本", -1), 0);
  plat::DeleteFont(font);
}

TEST(TextRender, CentredLinesHaveEqualMargins) {
  MemoryDisplay d;
  OwnedSurface s;
  ASSERT_TRUE(Render(s, d.display, u"OK", TextCentredWrap, 300, 100, 0));
  // These start values lie outside the surface on opposite sides, so the first ink pixel replaces
  // both. With no ink, left stays at 300 and right at -1, and the assertion after the loop stops
  // the test.
  int left = s.s.width, right = -1;
  for (int y = 0; y < s.s.height; ++y)
    for (int x = 0; x < s.s.width; ++x)
      if (s.At(x, y) != s.At(0, 0)) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
  ASSERT_GE(right, left);
  // Both sides count blank columns: ink from 130 to 168 in a width of 300 leaves 130 on the left
  // and 131 on the right.
  EXPECT_NEAR(left, s.s.width - 1 - right, 4);
}

TEST(TextRender, AmpersandIsDrawnAsItself) {
  MemoryDisplay d;
  OwnedSurface both, a, amp, b;
  ASSERT_TRUE(Render(both, d.display, u"A&B", 0, 0, 0, 0));
  ASSERT_TRUE(Render(a, d.display, u"A", 0, 0, 0, 0));
  ASSERT_TRUE(Render(amp, d.display, u"&", 0, 0, 0, 0));
  ASSERT_TRUE(Render(b, d.display, u"B", 0, 0, 0, 0));
  // Without this check a swallowed ampersand could pass the sums below, because it would add
  // nothing to either side.
  EXPECT_GT(amp.Ink(), 30);
  // The ampersand keeps its place and nothing is underlined: the ink is the sum of
  // the three letters (allowing for anti-aliasing at the joins).
  EXPECT_NEAR(both.s.width, a.s.width + amp.s.width + b.s.width, 2);
  EXPECT_NEAR(both.Ink(), a.Ink() + amp.Ink() + b.Ink(), 12);
}

TEST(TextRender, EmptyRowIsOneEmptyLine) {
  MemoryDisplay d;
  OwnedSurface s;
  ASSERT_TRUE(Render(s, d.display, u"", TextLinesOnly, 480, 56, 0, 28, 500, 0x0A0A0A, 0xFFFFFF));
  EXPECT_EQ(s.s.width, 480);
  // The empty text still takes one line of 28, not the box height of 56 and not zero.
  EXPECT_EQ(s.s.height, 28);
  EXPECT_EQ(s.Ink(), 0);
  EXPECT_EQ(s.At(0, 0), 0xFFDF);
}

// One 0xRRGGBB colour with its packed value in both formats. For 0xC8C8C8 each channel is 200 >> 3
// = 25, which gives 0x6739 in 555; in 565 green becomes 25 * 2 = 50, which gives 0xCE59.
struct PackCase {
  uint32_t colour;
  uint16_t rgb555;
  uint16_t rgb565;
};

TEST(TextRender, BackgroundIsPackedIntoTheDisplayFormat) {
  const PackCase cases[] = {
      {0xFFFFFF, 0x7FFF, 0xFFDF},  // white: the lowest green bit stays 0
      {0x000000, 0x0000, 0x0000}, {0xFF0000, 0x7C00, 0xF800}, {0x00FF00, 0x03E0, 0x07C0},
      {0x0000FF, 0x001F, 0x001F}, {0xC8C8C8, 0x6739, 0xCE59}, {0x0A0A0A, 0x0421, 0x0841},
  };
  MemoryDisplay d565(480, 640, plat::PixelFormat::Rgb565);
  MemoryDisplay d555(480, 640, plat::PixelFormat::Rgb555);
  for (const PackCase& c : cases) {
    OwnedSurface s565, s555;
    // Text in the background colour: every pixel is the background.
    ASSERT_TRUE(Render(s565, d565.display, u"Row", 0, 0, 0, 0, 26, 400, c.colour, c.colour));
    ASSERT_TRUE(Render(s555, d555.display, u"Row", 0, 0, 0, 0, 26, 400, c.colour, c.colour));
    EXPECT_EQ(s565.At(0, 0), c.rgb565) << std::hex << c.colour;
    EXPECT_EQ(s555.At(0, 0), c.rgb555) << std::hex << c.colour;
    // No ink means the whole surface has one value, so the corner pixel checked above stands for
    // all of it.
    EXPECT_EQ(s565.Ink(), 0);
    EXPECT_EQ(Repack555To565(c.rgb555), c.rgb565);
  }
}

TEST(TextRender, BoxNarrowerThanNothingFailsWithAnEmptySurface) {
  MemoryDisplay d;
  OwnedSurface s;
  // A successful render first gives the surface a size, so the zeros below can only come from the
  // failing call.
  ASSERT_TRUE(Render(s, d.display, u"Title", 0, 0, 0, 0));
  // The adjusted width is 100 - 140 = -40.
  EXPECT_FALSE(Render(s, d.display, u"Title", TextWordWrap, 100, 100, -140));
  EXPECT_EQ(s.s.width, 0);
  EXPECT_EQ(s.s.height, 0);
}

// A glyph the faces have looks different from the .notdef glyph every face draws
// for a character it lacks.
void ExpectRealGlyphs(const Display& d, const std::u16string& text) {
  plat::FontHandle font = CreateUiFont(26, 400);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(plat::CountMissingGlyphs(font, text.c_str(), -1), 0) << plat::ToUtf8(text);
  const char16_t unassigned[] = {0x0378, 0};  // not a character of any script
  // Confirms that this character really is missing, because the comparison below depends on its
  // image being the placeholder.
  ASSERT_EQ(plat::CountMissingGlyphs(font, unassigned, -1), 1);
  OwnedSurface notdef;
  ASSERT_TRUE(RenderTextWithFont(notdef.s, d, font, 0xFFFFFF, unassigned, 0, 0, 0, 0, 0));
  // The loop steps through UTF-16 units, so the text must hold no surrogate pairs. It must hold no
  // spaces either, as each unit needs more than 20 ink pixels.
  for (char16_t c : text) {
    const char16_t one[] = {c, 0};
    OwnedSurface glyph;
    ASSERT_TRUE(RenderTextWithFont(glyph.s, d, font, 0xFFFFFF, one, 0, 0, 0, 0, 0));
    EXPECT_GT(glyph.Ink(), 20) << plat::ToUtf8(one);
    EXPECT_FALSE(glyph.s.width == notdef.s.width && glyph.Pixels() == notdef.Pixels()) << plat::ToUtf8(one);
  }
  plat::DeleteFont(font);
}

TEST(TextRender, CyrillicAndJapaneseTitlesShowTheirGlyphs) {
  MemoryDisplay d;
  ExpectRealGlyphs(d.display, u"Привет");
  ExpectRealGlyphs(d.display, u"日本語のタイトル");
  // Mixed in one title, laid out on one line.
  OwnedSurface s;
  ASSERT_TRUE(Render(s, d.display, u"Track 01 – Привет 日本", 0, 0, 0, 0));
  // Glyphs from different scripts share one line without making it taller than the requested
  // height.
  EXPECT_EQ(s.s.height, 26);
}

TEST(TextRender, CharactersNoFaceHasAreCountedMissing) {
  plat::FontHandle font = CreateUiFont(26, 400);
  ASSERT_NE(font, nullptr);
  const char16_t text[] = {u'a', 0x0378, 0x0379, u'\r', u'\n', 0};
  // Only the two unassigned characters count; the line break characters are passed over although
  // they have no picture.
  EXPECT_EQ(plat::CountMissingGlyphs(font, text, -1), 2);
  plat::DeleteFont(font);
}

}  // namespace
