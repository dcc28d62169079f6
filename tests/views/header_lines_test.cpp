// Breaking a folder's header into the lines its band holds, with a font whose
// every character is 10 pixels wide.
#include "views/header_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

int32_t TenEach(std::u16string_view s) { return static_cast<int32_t>(s.size()) * 10; }

std::vector<std::u16string> Lines(const std::u16string& text) {
  std::vector<std::u16string> lines(1);
  for (char16_t c : text) {
    if (c == u'\n') lines.emplace_back();
    else lines.back() += c;
  }
  return lines;
}

TEST(HeaderLines, BreaksAtSeparatorsAndCutsFromTheStart) {
  const struct {
    const char16_t* text;
    int32_t width, maxLines;
    const char16_t* lines;
  } cases[] = {
      {u"\\Music (3)", 200, 2, u"\\Music (3)"},                                   // fits on one line
      {u"\\home\\me\\orvane (12)", 120, 2, u"\\home\\me\\\n" u"orvane (12)"},     // after a separator, not mid-name
      {u"\\a b c\\defgh (2)", 90, 2, u"\\a b c\\\n" u"defgh (2)"},               // the separator before the spaces
      {u"\\music of mine", 90, 2, u"\\music \n" u"of mine"},                      // no separator fits: a space
      {u"\\abcdefghijkl", 50, 3, u"\\abcd\n" u"efghi\n" u"jkl"},                 // one long name: where full
      {u"\\one\\two\\three\\four\\five (5)", 100, 2, u"\u2026four\\\n" u"five (5)"},  // cut after a separator
      {u"\\one\\two\\three\\four\\five (5)", 100, 1, u"\u2026five (5)"},
      {u"\\abcdefghijklmnop", 50, 1, u"\u2026mnop"},                             // no separator to cut at
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "width " << c.width << " lines " << c.maxLines);
    const std::u16string got = HeaderLines(c.text, c.width, c.maxLines, TenEach);
    EXPECT_EQ(got, std::u16string(c.lines));
    const std::vector<std::u16string> lines = Lines(got);
    EXPECT_LE(static_cast<int32_t>(lines.size()), c.maxLines);
    for (const std::u16string& line : lines) EXPECT_LE(TenEach(line), c.width);
  }
}

// Whatever the text and width, the lines fit and what is left is the text's end.
TEST(HeaderLines, TheLinesAlwaysFitAndKeepTheTextsEnd) {
  const std::u16string text = u"\\Music Collection\\Electronic and Ambient\\Artists\\orvane test recordings (12)";
  for (int32_t width = 30; width <= 400; width += 37) {
    for (int32_t maxLines = 1; maxLines <= 4; ++maxLines) {
      SCOPED_TRACE(testing::Message() << width << " " << maxLines);
      const std::u16string got = HeaderLines(text, width, maxLines, TenEach);
      const std::vector<std::u16string> lines = Lines(got);
      EXPECT_LE(static_cast<int32_t>(lines.size()), maxLines);
      std::u16string joined;
      for (const std::u16string& line : lines) {
        EXPECT_LE(TenEach(line), width);
        joined += line;
      }
      if (joined != text) {
        ASSERT_FALSE(joined.empty());
        EXPECT_EQ(joined[0], u'\u2026');
        const std::u16string rest = joined.substr(1);
        EXPECT_EQ(text.compare(text.size() - rest.size(), rest.size(), rest), 0) << "not the text's end";
      }
    }
  }
}

}  // namespace
