/*
 * Checks how music files are recognised by name, how names and paths compare, split and join, and
 * how path and track lists store and order them. The pieces build on each other: CompareNames is
 * first pinned down by a table, then drives std::stable_sort to give the order that SortPathList
 * must reproduce. JoinPath likewise supplies the full text that a SharedPath must read as. List
 * results are read by walking the nodes from head, and ExpectLinked checks the back links, tail
 * and count. The music format setting is global state, so the test that changes it resets it.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/settings.h"
#include "library/scan.h"
#include "platform/text.h"
#include "tests/library/fixtures.h"

namespace {

std::vector<std::string> Items(const PathList& list) {
  std::vector<std::string> out;
  for (PathNode* n = list.head; n; n = n->next) out.push_back(A(n->path));
  return out;
}

// The list is linked both ways after sorting.
void ExpectLinked(const PathList& list) {
  // prev trails the walk by one node, so after the loop it is the last node, or null for an empty
  // list, where tail must then be null too.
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
  // The setting is shared by the whole process; left at 1, it would change what IsMusicFile
  // accepts in later tests.
  ResetSettings();
}

TEST(NameOrder, CompareNames) {
  // less is a strict "comes before", so names that compare equal, such as "Abc" and "abc", give
  // false both ways round. The fold must be to lower case: "\" (0x5C) sorts before "a" (0x61) but
  // would sort after "A" (0x41), which would turn the "a\z" and "aa" row around.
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
    // Within each ten, i and i + 5 give names that differ only in case: 5 makes "aX0" and 0 makes
    // "ax0". Counting down appends "aX0" first, so a sort that is not stable shows up as a swapped
    // pair.
    for (int i = n - 1; i >= 0; --i) {
      std::string name = std::string(1, char('a' + i % 5)) + (i % 2 ? "X" : "x") + std::to_string(i / 10);
      AppendPath(list, U(name));
    }
    // Taken before SortPathList reorders the list, since the stable sort needs the order of
    // appending.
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
  // The root is the one folder that keeps its trailing separator, and it is its own parent.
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
  // A refused join must leave the caller's string as it was.
  out = u"untouched";
  EXPECT_FALSE(JoinPath(folder, u"abcdefgh", &out));
  EXPECT_EQ(out, u"untouched");
}

TEST(SharedPaths, AFolderKeptApartReadsAsTheJoinedPath) {
  // Texts stored a byte a unit (all below 256) and two bytes a unit, in both places.
  for (const char16_t* folder : {u"\\", u"\\Music", u"\\Music\\Sub dir", u"\\\u041c\u0443\u0437\u044b\u043a\u0430"}) {
    for (const char16_t* name : {u"a.mp3", u"X", u"Track \u00c9.flac", u"\u4e2d\u6587 \u00ff.mp3"}) {
      std::u16string joined;
      ASSERT_TRUE(JoinPath(folder, name, &joined));
      SCOPED_TRACE(A(joined));
      const SharedPath apart(SharedPath(folder), name);  // the folder lives on in the path only
      const SharedPath whole(joined);
      for (const SharedPath* p : {&apart, &whole}) {
        EXPECT_EQ(p->str(), joined);
        EXPECT_EQ(p->size(), joined.size());
        EXPECT_TRUE(p->Equals(joined));
        EXPECT_FALSE(p->Equals(joined + u"x"));
        // Same length and different only in the last unit, so neither a size check nor a
        // comparison of the folder part can settle it.
        EXPECT_FALSE(p->Equals(joined.substr(0, joined.size() - 1) + u"#"));
        std::u16string other = joined;
        for (char16_t& c : other)
          if (c >= u'a' && c <= u'z') c = char16_t(c - 32);
        EXPECT_TRUE(p->EqualsNoCase(other));
        EXPECT_EQ(p->EqualsNoCase(other), plat::EqualsNoCase(joined, other));
        EXPECT_FALSE(p->EqualsNoCase(other + u"."));
        std::u16string accents = joined;  // the folding of 0xC0 ... 0xDE, as plat's
        for (char16_t& c : accents)
          if (c == u'\u00c9') c = u'\u00e9';
        EXPECT_EQ(p->EqualsNoCase(accents), plat::EqualsNoCase(joined, accents));
        EXPECT_TRUE(p->EqualsNoCase(accents));
      }
      EXPECT_TRUE(apart.KeptApart());
      EXPECT_FALSE(whole.KeptApart());
      // The tail is the name alone when the folder is kept apart, but the full text when the path
      // is stored whole.
      EXPECT_EQ(apart.TailText(), name);
      EXPECT_EQ(whole.TailText(), joined);
    }
  }
  const SharedPath empty;
  EXPECT_TRUE(empty.empty());
  EXPECT_EQ(empty.str(), u"");
  EXPECT_EQ(empty.TailText(), u"");
  EXPECT_TRUE(SharedPath(u"").Equals(u""));
}

TEST(SharedPaths, CopiesShareTheFolderAndOutliveTheirSources) {
  SharedPath kept, moved;
  {
    const SharedPath folder(u"\\Music\\Album");
    const SharedPath a(folder, u"01.mp3"), b(folder, u"02.mp3");
    kept = a;
    SharedPath c = b;
    moved = std::move(c);
    EXPECT_TRUE(c.empty());
    // Both paths were built from the same folder object, and the copy and the move each carry that
    // share along.
    EXPECT_TRUE(kept.SameFolder(moved));
    EXPECT_FALSE(kept.SameFolder(SharedPath(SharedPath(u"\\Music\\Album"), u"03.mp3")))
        << "a folder of the same text made apart is another folder";
    kept = kept;  // a copy onto itself keeps the path
  }
  // By now folder, a, b and c are destroyed, so the two paths alone must keep the folder's text
  // alive.
  EXPECT_EQ(kept.str(), u"\\Music\\Album\\01.mp3");
  EXPECT_EQ(moved.str(), u"\\Music\\Album\\02.mp3");
  moved = kept;
  EXPECT_EQ(moved.str(), u"\\Music\\Album\\01.mp3");
}

TEST(NameOrder, PathsKeptApartSortAsTheirWholeTexts) {
  // Folders whose order turns on the separator ("\" sorts between "9" and "a",
  // after " " and before "_"), the root, and names that differ only in case.
  // Units above 255 (stored two bytes a unit) against 255 and below (one byte).
  const std::vector<std::u16string> folders = {u"\\", u"\\A", u"\\a b", u"\\a_b", u"\\A\\b", u"\\a9", u"\\\u0100"};
  const std::vector<std::u16string> names = {u"b.mp3", u"B.mp3", u"a",      u"a.mp3",
                                             u"_x.mp3", u"Z.mp3", u"\u00ffa", u"\u0100a"};
  std::vector<SharedPath> shared;
  for (const std::u16string& f : folders) shared.emplace_back(f);
  PathList list;
  std::vector<std::u16string> expect;
  uint32_t seed = 7;
  for (int i = 0; i < 400; ++i) {
    // Unsigned arithmetic wraps, so each run draws the same sequence. The picks below use the
    // higher bits because the low bits of such a generator repeat after short periods.
    seed = seed * 1103515245u + 12345u;
    const size_t f = (seed >> 8) % folders.size(), n = (seed >> 16) % names.size();
    std::u16string joined;
    ASSERT_TRUE(JoinPath(folders[f], names[n].c_str(), &joined));
    // Mostly kept apart in one of the folders' shared blocks, some stored whole.
    if ((seed >> 24) % 4 == 0) AppendPath(list, joined);
    else AppendPath(list, SharedPath(shared[f], names[n]));
    expect.push_back(joined);
  }
  // Sorts the joined texts, so the expected order does not depend on how each path is stored.
  std::stable_sort(expect.begin(), expect.end(), [](const std::u16string& a, const std::u16string& b) {
    return CompareNames(a, b);
  });
  SortPathList(list);
  std::vector<std::u16string> got;
  for (PathNode* n = list.head; n; n = n->next) got.push_back(n->path.str());
  EXPECT_EQ(got, expect);
  ExpectLinked(list);
}

TEST(TrackLists, NodesStayWhereTheyWereMadeAsTheListGrowsAndAnEmptiedListFillsAgain) {
  TrackList list;
  const SharedPath folder(u"\\Music");
  std::vector<const TrackNode*> made;
  for (int round = 0; round < 2; ++round) {
    // Pointers from the first round refer to nodes the list has since given up.
    made.clear();
    for (int i = 0; i < 5000; ++i) {  // across several blocks
      // The play count is i modulo 256, so track 300 carries 44; the check below applies the same
      // cast.
      AppendTrack(list, TrackEntry{SharedPath(folder, U(std::to_string(i) + ".mp3")), uint8_t(i)});
      // The node just appended is the tail; its address is noted now and compared once all 5000
      // are in.
      made.push_back(list.tail);
    }
    ASSERT_EQ(list.count, 5000);
    int i = 0;
    const TrackNode* prev = nullptr;
    for (const TrackNode* n = list.head; n; n = n->next, ++i) {
      ASSERT_EQ(n, made[size_t(i)]) << "a node moved: " << i;
      EXPECT_EQ(n->prev, prev);
      EXPECT_EQ(n->entry.playCount, uint8_t(i));
      EXPECT_EQ(n->entry.path.str(), u"\\Music\\" + U(std::to_string(i) + ".mp3"));
      prev = n;
    }
    EXPECT_EQ(list.tail, prev);
    // Ends each round, so the second one fills a list that has been used and emptied, not a new
    // one.
    EmptyTrackList(list);
    EXPECT_EQ(list.head, nullptr);
    EXPECT_EQ(list.count, 0);
  }
}
