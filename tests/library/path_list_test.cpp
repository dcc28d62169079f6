#include <gtest/gtest.h>

#include "core/settings.h"
#include "library/scan.h"
#include "tests/library/fixtures.h"

namespace {

std::vector<std::string> Items(const PathList& list) {
  std::vector<std::string> out;
  for (PathNode* n = list.head; n; n = n->next) out.push_back(A(n->path));
  return out;
}

// The list is linked both ways after sorting.
void ExpectLinked(const PathList& list) {
  int count = 0;
  PathNode* prev = nullptr;
  for (PathNode* n = list.head; n; n = n->next, ++count) {
    EXPECT_EQ(n->prev, prev);
    prev = n;
  }
  EXPECT_EQ(list.tail, prev);
  EXPECT_EQ(count, list.count);
}

}  // namespace

TEST(MusicNames, ExtensionsAndLengths) {
  // phone: the phone's rule (MoreMusicFormats 0); more: with the new formats.
  struct Case {
    const char16_t* name;
    bool phone, more;
  } cases[] = {
      {u"a.mp3", true, true},    {u"A.MP3", true, true},      {u"x.Wav", true, true},     {u"y.mp2", true, true},
      {u"z.WMA", true, true},    {u".mp3", true, true},       {u"mp3", false, false},     {u"a.mp3.txt", false, false},
      {u"a.m4a", false, true},   {u"a.mp4", false, true},     {u"a.ogg", false, true},    {u"a.OGA", false, true},
      {u"a.flac", false, true},  {u"A.FLAC", false, true},    {u".flac", false, true},    {u"flac", false, false},
      {u"a.opus", false, true},  {u"a.aac", false, false},    {u"a_mp3", false, false},   {u"a.mp", false, false},
      {u"", false, false},       {u"Live.mp3", true, true},   {u"a.flac.txt", false, false},
  };
  for (uint8_t setting : {0, 1}) {
    AppSettings().MoreMusicFormats = setting;
    for (const Case& c : cases) EXPECT_EQ(IsMusicFile(c.name), setting ? c.more : c.phone) << A(c.name) << setting;
  }
  ResetSettings();
}

TEST(NameOrder, CompareNames) {
  struct Case {
    const char16_t* a;
    const char16_t* b;
    bool less;
  } cases[] = {
      {u"abc", u"abcd", true},   {u"abcd", u"abc", false}, {u"Abc", u"abc", false}, {u"abc", u"Abc", false},
      {u"a b", u"a\\b", true},   {u"a\\b", u"a b", false}, {u"a\\b", u"a_b", true}, {u"a9", u"a\\", true},
      {u"a\\z", u"aa", true},    {u"B", u"a", false},      {u"a", u"B", true},      {u"", u"a", true},
      {u"\u00e9", u"z", false},  {u"\u00c9", u"\u00e9", true},  // only A-Z fold
  };
  for (const Case& c : cases) EXPECT_EQ(CompareNames(c.a, c.b), c.less) << A(c.a) << " vs " << A(c.b);
}

TEST(NameOrder, SortIsStableAndCompleteAtEverySize) {
  // Names that compare equal keep their order; a merge across uneven runs keeps every element.
  for (int n : {0, 1, 2, 3, 5, 8, 17, 100, 1000, 4097}) {
    PathList list;
    std::vector<std::string> expect;
    for (int i = n - 1; i >= 0; --i) {
      std::string name = std::string(1, char('a' + i % 5)) + (i % 2 ? "X" : "x") + std::to_string(i / 10);
      AppendPath(list, U(name));
    }
    std::vector<std::string> input = Items(list);
    std::stable_sort(input.begin(), input.end(), [](const std::string& a, const std::string& b) {
      return CompareNames(U(a), U(b));
    });
    SortPathList(list);
    EXPECT_EQ(Items(list), input) << n;
    ExpectLinked(list);
  }
  PathList same;
  for (const char16_t* s : {u"abc", u"Abc", u"ABC", u"aBc"}) AppendPath(same, s);
  SortPathList(same);
  EXPECT_EQ(Items(same), (std::vector<std::string>{"abc", "Abc", "ABC", "aBc"}));
}

TEST(PathPieces, ParentLastAndJoin) {
  EXPECT_EQ(ParentFolder(u"\\Music\\a.mp3"), u"\\Music");
  EXPECT_EQ(ParentFolder(u"\\a.mp3"), u"\\");
  EXPECT_EQ(ParentFolder(u"\\"), u"\\");
  EXPECT_EQ(LastComponent(u"\\Music\\a.mp3"), u"a.mp3");
  EXPECT_EQ(LastComponent(u"\\a.mp3"), u"a.mp3");
  std::u16string out;
  ASSERT_TRUE(JoinPath(u"\\", u"*", &out));
  EXPECT_EQ(out, u"\\*");
  ASSERT_TRUE(JoinPath(u"\\Music", u"a.mp3", &out));
  EXPECT_EQ(out, u"\\Music\\a.mp3");
  // 259 characters fit; one more is refused rather than cut.
  std::u16string folder = u"\\" + std::u16string(250, u'f');
  ASSERT_TRUE(JoinPath(folder, u"abcdefg", &out));
  EXPECT_EQ(out.size(), 259u);
  out = u"untouched";
  EXPECT_FALSE(JoinPath(folder, u"abcdefgh", &out));
  EXPECT_EQ(out, u"untouched");
}
