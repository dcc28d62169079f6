// The row text cache: which rows are rendered into which slots as the list scrolls,
// the ring sized for tall screens, and the track list drawn from it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/text_render.h"
#include "gfx/text_rows.h"
#include "views/list_screen.h"
#include "library/scan.h"
#include "tests/gfx/text_fixture.h"

namespace {

// A list of track paths whose nodes are its entries; counts the rows rendered.
struct FakeList {
  std::vector<std::u16string> paths;
  static inline int renders = 0;
  static inline const FakeList* current = nullptr;

  explicit FakeList(int n) {
    for (int i = 0; i < n; ++i) paths.push_back(u"\\Music\\Album\\" + Name(i));
    current = this;
  }
  static std::u16string Name(int i) {
    std::string s = "Track " + std::to_string(i) + ".mp3";
    return std::u16string(s.begin(), s.end());
  }
  RowSource Source() const {
    RowSource r;
    r.first = paths.empty() ? nullptr : &paths[0];
    r.count = int32_t(paths.size());
    r.next = [](const void* n) -> const void* {
      auto p = static_cast<const std::u16string*>(n);
      return p + 1 < current->paths.data() + current->paths.size() ? p + 1 : nullptr;
    };
    r.prev = [](const void* n) -> const void* {
      auto p = static_cast<const std::u16string*>(n);
      return p > current->paths.data() ? p - 1 : nullptr;
    };
    r.path = [](const void* n) {
      ++renders;
      return static_cast<const std::u16string*>(n)->c_str();
    };
    return r;
  }
};

class RowCacheTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetTextState(); }
  void TearDown() override { ResetTextState(); }

  void Use(ProgramDisplay& d, const FakeList& list) {
    const int longSide = std::max(d.display().width, d.display().height);
    InvalidateRowTextCache(list.Source(), longSide / 56 - 2);
    FakeList::renders = 0;
  }
  // The slot holding row i shows exactly what rendering row i's file name gives.
  void ExpectSlotShowsRow(ProgramDisplay& d, int i) {
    int slot = RowCacheSlotOf(i);
    ASSERT_GE(slot, 0) << "row " << i << " is not cached";
    OwnedSurface expected;
    ASSERT_TRUE(RenderText(expected.s, d.display(), 28, 500, 0x0A0A0A, FakeList::Name(i).c_str(), 0, d.display().width,
                           56, 0, 0xFFFFFF));
    const Surface& got = TextRendering().rowCache.ring[size_t(slot)];
    ASSERT_EQ(got.width, expected.s.width);
    ASSERT_EQ(got.height, expected.s.height);
    EXPECT_TRUE(std::equal(got.pixels, got.pixels + got.width * got.height, expected.s.pixels)) << "row " << i;
  }
  const RowTextCache& Cache() { return TextRendering().rowCache; }
};

TEST_F(RowCacheTest, FirstFillRendersTheFirstSlotsAndScrollingByOneRowRendersOne) {
  ProgramDisplay d;  // 480 x 640: 640 / 56 - 2 = 9 slots
  FakeList list(500);
  Use(d, list);
  EXPECT_EQ(Cache().slotCount, 9);
  EXPECT_EQ(Cache().firstSlot, -1);
  FillRowTextCache(0);
  EXPECT_EQ(FakeList::renders, 9);
  EXPECT_EQ(Cache().firstSlot, 0);
  for (int i = 0; i < 9; ++i) ExpectSlotShowsRow(d, i);

  FakeList::renders = 0;
  FillRowTextCache(56);  // down by exactly one row
  EXPECT_EQ(FakeList::renders, 1);
  EXPECT_EQ(Cache().firstSlot, 1);
  EXPECT_EQ(Cache().firstIndex, 1);
  EXPECT_EQ(RowCacheSlotOf(9), 0);  // the row entering at the bottom took the top's slot
  ExpectSlotShowsRow(d, 9);

  FakeList::renders = 0;
  FillRowTextCache(56 + 55);  // within the same row: nothing to do
  EXPECT_EQ(FakeList::renders, 0);

  FillRowTextCache(0);  // and back up
  EXPECT_EQ(FakeList::renders, 1);
  EXPECT_EQ(Cache().firstSlot, 0);
  EXPECT_EQ(Cache().firstIndex, 0);
  ExpectSlotShowsRow(d, 0);
  ExpectSlotShowsRow(d, 8);
}

TEST_F(RowCacheTest, JumpToTheBottomRendersEverySlotOnceFromSlotZero) {
  ProgramDisplay d;
  FakeList list(500);
  Use(d, list);
  FillRowTextCache(0);
  FillRowTextCache(3 * 56);
  FakeList::renders = 0;
  FillRowTextCache((500 - 9) * 56);
  EXPECT_EQ(FakeList::renders, 9);
  EXPECT_EQ(Cache().firstSlot, 0);
  EXPECT_EQ(Cache().firstIndex, 491);
  for (int i = 491; i < 500; ++i) ExpectSlotShowsRow(d, i);
  // A jump back up past the start stops at the first row.
  FakeList::renders = 0;
  FillRowTextCache(0);
  EXPECT_EQ(FakeList::renders, 9);
  EXPECT_EQ(Cache().firstIndex, 0);
  ExpectSlotShowsRow(d, 0);
}

TEST_F(RowCacheTest, ShortListUsesOneSlotPerTrackAndScrollingStopsAtItsEnd) {
  ProgramDisplay d;
  FakeList list(5);
  Use(d, list);
  EXPECT_EQ(Cache().slotCount, 5);
  FillRowTextCache(0);
  EXPECT_EQ(FakeList::renders, 5);
  FakeList::renders = 0;
  FillRowTextCache(2 * 56);  // nothing below the last row
  EXPECT_EQ(FakeList::renders, 0);

  FakeList empty(0);
  Use(d, empty);
  EXPECT_EQ(Cache().slotCount, 0);
  FillRowTextCache(0);
  DrawTrackListRows(0);  // draws no rows and reads no slot
  EXPECT_EQ(FakeList::renders, 0);
}

// A row is drawn only where its text reaches; every pixel outside that part is
// the key, so the list shows what a blit of the whole row shows. Names that end
// in wide or overhanging glyphs, run past the box, carry marks above and below,
// are empty or only spaces, mix scripts and directions.
TEST_F(RowCacheTest, EveryPixelOutsideARowsInkIsTheKey) {
  ProgramDisplay d;
  FakeList list(0);
  const std::u16string folder = u"\\M\\";
  list.paths = {folder, folder + u"   ", folder + u"A", folder + u"W", folder + u"f", folder + u"\u00C9lan vital.mp3",
                folder + u"\u00C5\u00C9\u00CE\u0301 top", folder + std::u16string(80, u'W'),
                folder + u"x\u0301\u0301\u0301 y\u0332", folder + u"\u65e5\u672c\u8a9e.mp3",
                folder + u"\u05e9\u05dc\u05d5\u05dd \u0645\u0631\u062d\u0628\u0627.mp3", folder + u"07 - Track.mp3 ",
                folder + u"gjpqy_", folder + u"\u0332"};
  InvalidateRowTextCache(list.Source(), int32_t(list.paths.size()));
  FillRowTextCache(0);
  ASSERT_EQ(Cache().slotCount, int32_t(list.paths.size()));
  for (int i = 0; i < Cache().slotCount; ++i) {
    const int slot = RowCacheSlotOf(i);
    const Surface& row = Cache().ring[size_t(slot)];
    const TextInk ink = RowCacheInk(slot);
    ASSERT_GE(ink.right, 0);
    ASSERT_LE(ink.right, row.width);
    ASSERT_LE(ink.bottom, row.height);
    const uint16_t key = row.pixels[0];
    if (ink.right > 0) {
      ASSERT_EQ(row.pixels[size_t(ink.top) * row.width], key) << "row " << i;  // the part's key
    }
    int outside = 0, right = -1, top = row.height, bottom = -1;
    for (int y = 0; y < row.height; ++y)
      for (int x = 0; x < row.width; ++x) {
        if (row.pixels[size_t(y) * row.width + x] == key) continue;
        outside += x >= ink.right || y < ink.top || y >= ink.bottom;
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    EXPECT_EQ(outside, 0) << "row " << i << ": pixels outside its ink " << ink.right << " x [" << ink.top << ", "
                          << ink.bottom << ")";
    if (i >= 2) {  // the part is the text's, not the whole row
      EXPECT_GT(right, ink.right - 4) << "row " << i;
      // (from the line's top when the part's first pixel would not be the key)
      if (ink.top > 0) {
        EXPECT_LT(top, ink.top + 4) << "row " << i;
      }
      EXPECT_GT(bottom, ink.bottom - 5) << "row " << i;
    }
  }
  EXPECT_EQ(RowCacheInk(RowCacheSlotOf(0)).right, 0);  // an empty name draws nothing
  EXPECT_LT(RowCacheInk(RowCacheSlotOf(2)).right, 48);  // "A" is narrow
  EXPECT_GT(RowCacheInk(RowCacheSlotOf(2)).top, 2);     // and below the line's top
}

TEST_F(RowCacheTest, TallScreenGetsMoreThanSixteenSlots) {
  ProgramDisplay d(800, 1280);  // 1280 / 56 - 2 = 20 rows visible
  FakeList list(300);
  Use(d, list);
  EXPECT_EQ(Cache().slotCount, 20);
  EXPECT_GE(Cache().ring.size(), 20u);
  FillRowTextCache(0);
  EXPECT_EQ(FakeList::renders, 20);
  for (int i = 0; i < 20; ++i) ExpectSlotShowsRow(d, i);
  for (int step = 1; step <= 25; ++step) FillRowTextCache(step * 56);  // around the ring and more
  for (int i = 25; i < 45; ++i) ExpectSlotShowsRow(d, i);

  // Drawn at the top, the twentieth row stands at y = 96 + 19 * 56 with its text.
  FillRowTextCache(0);
  ClearBackBuffer(d.display(), 255);
  DrawTrackListRows(0);
  int ink = 0;
  for (int y = 96 + 19 * 56; y < 96 + 20 * 56 && y < d.display().height; ++y)
    for (int x = 0; x < 300; ++x) ink += d.At(x, y) != 0xFFFF && d.At(x, y) != 0xFFDF;
  EXPECT_GT(ink, 50);
}

TEST_F(RowCacheTest, DrawingRowsFollowsTheOffsetAndTheLastWindow) {
  ProgramDisplay d;
  FakeList list(100);
  Use(d, list);
  DrawTrackListRows(-3 * 56 - 20);  // three rows and 20 pixels down
  EXPECT_EQ(Cache().firstIndex, 3);
  // Past the last full window the cache holds the last rows.
  const int rest = 56 * (100 - 9);
  DrawTrackListRows(-rest - 100);
  EXPECT_EQ(Cache().firstIndex, 91);
  ExpectSlotShowsRow(d, 99);
}

TEST_F(RowCacheTest, RowsPushedAboveTheHeaderBarAreNotDrawn) {
  ProgramDisplay d;
  FakeList list(100);
  Use(d, list);
  const int rest = 56 * (100 - 9);
  ClearBackBuffer(d.display(), 255);
  // 200 pixels past the end: slot k's text top is -200 + 96 + 56 k + (56 - 28) / 2, so
  // the first three (tops -90, -34, 22) are hidden and the fourth (78) is drawn.
  DrawTrackListRows(-rest - 200);
  EXPECT_EQ(Cache().firstIndex, 91);
  auto inkIn = [&](int top, int bottom) {
    int ink = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = 0; x < 300; ++x) ink += d.At(x, y) != 0xFFFF && d.At(x, y) != 0xFFDF;
    return ink;
  };
  EXPECT_EQ(inkIn(0, 78), 0);  // nothing above the fourth row (the status bar's strip included)
  EXPECT_GT(inkIn(78, 78 + 28), 50);
}

TEST_F(RowCacheTest, ListPulledDownBeforeItsFirstDrawingShowsTheTopRows) {
  ProgramDisplay d;
  FakeList list(50);
  Use(d, list);
  ClearBackBuffer(d.display(), 255);
  DrawTrackListRows(40);  // pulled past the top while the cache was never filled
  EXPECT_EQ(Cache().firstSlot, 0);
  ExpectSlotShowsRow(d, 0);
  int ink = 0;
  for (int y = 96 + 40; y < 96 + 40 + 56; ++y)
    for (int x = 0; x < 300; ++x) ink += d.At(x, y) != 0xFFFF && d.At(x, y) != 0xFFDF;
  EXPECT_GT(ink, 50);
}

TEST_F(RowCacheTest, BrowseListRowsShowTheirFileNames) {
  ProgramDisplay d;
  Screen().layout.ListCapacity = 9;
  ResetLibraryState();
  LibraryState& library = Library();
  for (int i = 0; i < 12; ++i) AppendTrack(library.BrowseList, TrackEntry{u"\\Music\\A\\" + FakeList::Name(i), 0});
  library.LibraryTrackCount = 12;
  InvalidateRowTextCacheForBrowseList();
  EXPECT_EQ(Cache().slotCount, 9);
  EXPECT_EQ(Cache().firstItem, library.BrowseList.head);
  FillRowTextCache(3 * 56);
  FillRowTextCache(0);
  FillRowTextCache(3 * 56);
  EXPECT_EQ(Cache().firstIndex, 3);
  ExpectSlotShowsRow(d, 3);
  ExpectSlotShowsRow(d, 11);
  ResetLibraryState();
}

}  // namespace
