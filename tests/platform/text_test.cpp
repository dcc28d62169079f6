// The formatter, UTF conversions and case folding.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "platform/text.h"

namespace {

using plat::Format;
using plat::FormatText;

// Runs the text helpers on fixed inputs and compares the results with literals. The formatter is
// driven in two ways: Format returns a string as long as the result needs, while FormatText fills
// a caller's buffer and returns the number of units placed before the terminator. Most wide
// results pass through ToUtf8 before they are compared, so those checks depend on that conversion
// as well as on the function under test. The tests share no state and can run in any order.
struct FormatCase {
  std::u16string expected;
  std::u16string actual;
};

TEST(Formatter, ConversionsAsTheProgramUsesThem) {
  const char16_t* wide = u"Stra\u00dfe";
  // All the Format calls run while this array is built, before the first comparison. In "%5.3d"
  // the precision first makes 007 of 7, then the width pads it with blanks to five places. In
  // "%05d" the sign counts towards the width, so -42 gets two zeros. A negative width taken from
  // an argument, as in "%*d" with -3, means left alignment in three places.
  const FormatCase cases[] = {
      {u"12:05:09 \t1048576 \tquit",
       Format(u"%02d:%02d:%02d \t%d \t%s", 12, 5, 9, 1048576, u"quit")},
      {u"Error 0x80004005", Format(u"Error 0x%0X", 0x80004005u)},
      {u"GSensor 1f 3 0", Format(u"GSensor %0x %d %d", 0x1F, 3, 0)},
      {u"dX=-12.500000", Format(u"dX=%f", -12.5)},
      {u"<Stra\u00dfe>", Format(u"<%s>", wide)},
      {u"(null)", Format(u"%s", static_cast<const char16_t*>(nullptr))},
      {u"narrow \u00e9", Format(u"%S", "narrow \xC3\xA9")},
      {u"narrow too", Format(u"%hs", "narrow too")},
      {u"-2147483648", Format(u"%d", INT_MIN)},
      {u"4294967295", Format(u"%u", 0xFFFFFFFFu)},
      {u"-9223372036854775807", Format(u"%I64d", -9223372036854775807LL)},
      {u"18446744073709551615", Format(u"%llu", 18446744073709551615ULL)},
      {u"[   42]", Format(u"[%5d]", 42)},
      {u"[42   ]", Format(u"[%-5d]", 42)},
      {u"[-0042]", Format(u"[%05d]", -42)},
      {u"[+7]", Format(u"[%+d]", 7)},
      {u"[ 7]", Format(u"[% d]", 7)},
      {u"[  007]", Format(u"[%5.3d]", 7)},
      {u"[0x1f]", Format(u"[%#x]", 31)},
      {u"[0]", Format(u"[%#x]", 0)},
      {u"[17]", Format(u"[%o]", 15)},
      {u"[  ab]", Format(u"[%4s]", u"ab")},
      {u"[ab  ]", Format(u"[%-4s]", u"ab")},
      {u"[abc]", Format(u"[%.3s]", u"abcdef")},
      {u"[   3.14]", Format(u"[%7.2f]", 3.14159)},
      {u"[1.5e+03]", Format(u"[%.1e]", 1500.0)},
      {u"[x]", Format(u"[%c]", 'x')},
      {u"[\u20ac]", Format(u"[%c]", 0x20AC)},
      {u"100%", Format(u"100%%")},
      {u"[  9]", Format(u"[%*d]", 3, 9)},
      {u"[9  ]", Format(u"[%*d]", -3, 9)},
      {u"[y]", Format(u"[%y]")},  // unknown conversions show their letter
      {u"32-bit %ld: -5", Format(u"32-bit %%ld: %ld", -5)},
      {u"0000001F", Format(u"%08X", 31)},
      {u"-7 7 7", Format(u"%I32d %Iu %zu", -7, size_t{7}, size_t{7})},
      {u"[n]", Format(u"[%n]")},  // never writes through an argument
  };
  for (const FormatCase& c : cases) {
    EXPECT_EQ(plat::ToUtf8(c.expected), plat::ToUtf8(c.actual));
  }
}

TEST(Formatter, OutputIsCutToFitAndTerminated) {
  char16_t buffer[8];
  for (char16_t& c : buffer) c = u'#';
  // Capacity counts the terminator, so 8 leaves room for seven units: the six of the argument and
  // the blank after it.
  EXPECT_EQ(7, FormatText(buffer, 8, u"%s and more", u"abcdef"));
  EXPECT_EQ(u"abcdef ", std::u16string(buffer));
  // A field that does not fit is cut inside the field; padding too.
  EXPECT_EQ(3, FormatText(buffer, 4, u"%10d", 5));
  EXPECT_EQ(u"   ", std::u16string(buffer));
  // With capacity 1 only the terminator fits, so the count is 0 but buffer[0] is still written.
  EXPECT_EQ(0, FormatText(buffer, 1, u"abc"));
  EXPECT_EQ(0, buffer[0]);
  // Capacity 0 writes nothing at all.
  buffer[0] = u'#';
  EXPECT_EQ(0, FormatText(buffer, 0, u"abc"));
  EXPECT_EQ(u'#', buffer[0]);
  // A format ending inside a conversion stops cleanly.
  EXPECT_EQ(2, FormatText(buffer, 8, u"ab%0"));
  EXPECT_EQ(u"ab", std::u16string(buffer));
}

TEST(Formatter, LongResultsGrowTheString) {
  std::u16string longText(5000, u'x');
  const std::u16string result = Format(u"<%s>", longText.c_str());
  EXPECT_EQ(5002u, result.size());
  EXPECT_EQ(u'>', result.back());
  // Huge widths and precisions are bounded, not trusted.
  EXPECT_EQ(3u, Format(u"%.99999999s", u"abc").size());
  EXPECT_FALSE(Format(u"%99999999999d", 1).empty());
}

TEST(Utf, RoundTripAndInvalidInput) {
  const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB5";
  const std::u16string wide = plat::FromUtf8(text);
  ASSERT_EQ(5u, wide.size());  // a, é, €, and one surrogate pair
  // The last character is U+1F3B5. Less 0x10000 that is 0xF3B5, whose top ten bits are 0x3C, and
  // 0xD800 + 0x3C gives 0xD83C.
  EXPECT_EQ(0xD83C, wide[3]);
  EXPECT_EQ(text, plat::ToUtf8(wide));

  struct Bad {
    std::string bytes;
    std::u16string expected;
  };
  // The number of U+FFFD marks matters as much as their presence. 0xC0 can never start a sequence,
  // so it and the stray 0xAF give one mark each, while an overlong, surrogate or out-of-range form
  // with a valid lead byte gives one mark for the whole sequence.
  const Bad cases[] = {
      {"\xFF", u"\uFFFD"},
      {"a\xC3", u"a\uFFFD"},              // cut sequence
      {"\xC0\xAF", u"\uFFFD\uFFFD"},      // overlong lead byte
      {"\xE0\x80\xAF", u"\uFFFD"},        // overlong three-byte form
      {"\xED\xA0\x80", u"\uFFFD"},        // encoded surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD"},    // above U+10FFFF
      {"\xE2\x82x", u"\uFFFDx"},          // broken continuation keeps the next byte
  };
  for (const Bad& c : cases) {
    EXPECT_EQ(plat::ToUtf8(c.expected), plat::ToUtf8(plat::FromUtf8(c.bytes))) << c.bytes.size();
  }
  // Lone surrogates become U+FFFD in UTF-8.
  EXPECT_EQ("\xEF\xBF\xBD" "a", plat::ToUtf8(std::u16string{char16_t(0xDC00), u'a'}));
}

TEST(Text, CopyAndCaseFolding) {
  char16_t buffer[4];
  // The result is the length copied, not the source length of 6.
  EXPECT_EQ(3u, plat::CopyText(buffer, 4, u"abcdef"));
  EXPECT_EQ(u"abc", std::u16string(buffer));
  EXPECT_EQ(3u, plat::TextLength(u"abc"));
  EXPECT_EQ(0u, plat::TextLength(nullptr));

  EXPECT_TRUE(plat::EqualsNoCase(u"Folder.JPG", u"folder.jpg"));
  EXPECT_TRUE(plat::EqualsNoCase(u"\u00c9T\u00c9", u"\u00e9t\u00e9"));
  // These two signs lie 0x20 apart, just like the accented letter pairs around them, so folding by
  // adding 0x20 to the whole range would wrongly make them equal.
  EXPECT_FALSE(plat::EqualsNoCase(u"\u00d7", u"\u00f7"));  // multiplication and division signs
  EXPECT_FALSE(plat::EqualsNoCase(u"abc", u"abcd"));
  EXPECT_LT(plat::CompareNoCase(u"abc", u"ABD"), 0);
  EXPECT_GT(plat::CompareNoCase(u"b", u"A"), 0);
  EXPECT_LT(plat::CompareNoCase(u"ab", u"AB c"), 0);
  // Folding goes to lower case, so '_' sorts before letters.
  EXPECT_LT(plat::CompareNoCase(u"_", u"A"), 0);
}

}  // namespace
