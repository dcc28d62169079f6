// Loading the folder view (its panel, rows, marks and scroll limits) and the
// track list view (scan, title, limits) from generated folder trees.
#include <gtest/gtest.h>

#include <string>

#include "gfx/text_render.h"
#include "library/scan.h"
#include "tests/gfx/text_fixture.h"
#include "tests/library/fixtures.h"
#include "views/list_screen.h"
#include "views/list_views.h"

namespace {

// RowHasMark compares with exactly this value, and SetUp fills the mark picture with it, so a
// row's mark can be told from the white panel and from dark text.
constexpr uint16_t kMark = 0x001F;

// Buffer size is in bytes, two per pixel, and must be grown before the fill. The key goes in last,
// at the top-left pixel; passing the fill colour as key leaves the picture uniform.
void Solid(Surface& s, int w, int h, uint16_t colour, uint16_t key) {
  SurfaceGrowPixels(s, uint64_t(w) * h * 2);
  s.width = w;
  s.height = h;
  for (int i = 0; i < w * h; ++i) s.pixels[i] = colour;
  s.pixels[0] = key;
}

class ListLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetLibraryState();
    ResetListScreenState();
    Screen().layout.BoldTextHeight = 30;
    // All white, key included, so that a panel pixel that is not 0xFFFF must be text or a mark.
    Solid(Skin().ListBackgroundImage, 64, 64, 0xFFFF, 0xFFFF);
    Solid(Skin().SubButtonImage, 32, 32, kMark, 0x0000);
  }
  void TearDown() override {
    ResetLibraryState();
    ResetListScreenState();
  }
  // No bounds check: x and y must lie inside the panel that the last load rendered.
  static uint16_t Panel(int x, int y) {
    const Surface& p = Skin().ListPanel;
    return p.pixels[size_t(y) * p.width + x];
  }
  // Pixels of row i's mark area (its vertical middle at the right edge).
  static bool RowHasMark(int i) {
    // Row 0 is the first subfolder: i + 1 skips the title row at 370, so its top is 426 and the
    // sampled pixel is (448, 440).
    const int v = 640 / 2 + 50 + (i + 1) * 56;
    return Panel(480 - 16 - 16, v + 14) == kMark;
  }
  ProgramDisplay d;
  TempRoot root;
};

// The hidden folder and the song must add no row. Beta is created first, yet row 0 must be alpha,
// so the order is neither creation order nor plain character code order.
TEST_F(ListLoadTest, FolderViewListsVisibleSubfoldersWithTheirMarks) {
  root.Folder("Music/Beta");
  root.Folder("Music/alpha/Disc 1");
  root.Folder("Music/.hidden/x");
  root.File("Music/song.mp3");
  Library().BrowseFolder = u"\\Music";
  LoadFolderView();
  const ListScreenState& in = ListScreen();
  EXPECT_EQ(in.FolderCount, 3);  // the folder itself, alpha, Beta
  EXPECT_EQ(in.ListMinOffset, 0);
  EXPECT_EQ(in.ScrollThumbLength, 0);
  const Surface& panel = Skin().ListPanel;
  EXPECT_EQ(panel.width, 480);
  EXPECT_EQ(panel.height, 640 + 56 * (3 + 2));
  EXPECT_TRUE(RowHasMark(0));   // alpha has Disc 1
  EXPECT_FALSE(RowHasMark(1));  // Beta has none
  // Dark text on the title row and on each subfolder row, none below them.
  auto ink = [&](int top) {
    // Stops at column 400, short of the marks sampled at 448, so only text counts.
    int n = 0;
    for (int y = top; y < top + 56; ++y)
      for (int x = 0; x < 400; ++x) n += Panel(x, y) != 0xFFFF;
    return n;
  };
  EXPECT_GT(ink(370), 0);
  EXPECT_GT(ink(370 + 56), 0);
  EXPECT_GT(ink(370 + 112), 0);
  EXPECT_EQ(ink(370 + 168), 0);
}

TEST_F(ListLoadTest, FolderOfTheRootJoinsWithoutADoubledBackslash) {
  root.Folder("Top/Inner");
  Library().BrowseFolder = u"\\";
  LoadFolderView();
  EXPECT_EQ(ListScreen().FolderCount, 2);
  EXPECT_TRUE(RowHasMark(0));  // "\Top" was asked, not "\\Top"
}

// Twenty subfolders plus the folder itself make 21 rows, 1176 pixels: the offsets are -856 and
// -1016, and the thumb is 409600 / 1016 = 403.
TEST_F(ListLoadTest, LongFolderScrollsWithLimitsAQuarterScreenPastItsEnds) {
  for (int i = 0; i < 20; ++i) root.Folder("Many/f" + std::to_string(100 + i));
  Library().BrowseFolder = u"\\Many";
  LoadFolderView();
  const ListScreenState& in = ListScreen();
  EXPECT_EQ(in.FolderCount, 21);
  EXPECT_EQ(in.ListMinOffset, 320 - 21 * 56);
  EXPECT_EQ(in.ListScrollLow, 320 - 21 * 56 - 160);
  EXPECT_EQ(in.ListScrollHigh, 160);
  EXPECT_EQ(in.ScrollThumbLength, 640 * 640 / (21 * 56 - 320 + 160));
}

TEST_F(ListLoadTest, TrackListScansTheRootAndTitlesItWithTheCount) {
  for (int i = 0; i < 7; ++i) root.File("Lib/A/" + std::to_string(i) + ".mp3");
  for (int i = 0; i < 5; ++i) root.File("Lib/B/" + std::to_string(i) + ".wav");
  root.File("Lib/B/cover.jpg");
  Library().LibraryRoot = u"\\Lib";
  // A leftover scroll position, which the load must put back to 0.
  ListScreen().ListScroll = -300;
  LoadTrackListView();
  const ListScreenState& in = ListScreen();
  EXPECT_EQ(Library().LibraryTrackCount, 12);
  EXPECT_EQ(in.ListScroll, 0);
  EXPECT_EQ(in.ListMinOffset, 320 - 12 * 56);
  OwnedSurface expected;
  // Rendering the same title here lets the pixels be compared, which checks the path, the count
  // and the colours together.
  ASSERT_TRUE(RenderText(expected.s, d.display(), 30, 700, WhiteTextColour, u"\\Lib (12)", TextCentredWrap, 480, 640,
                         -10, BlackBackgroundColour));
  EXPECT_EQ(Skin().ListTitleText.width, 470);
  EXPECT_EQ(Skin().ListTitleText.height, expected.s.height);
  EXPECT_TRUE(std::equal(expected.s.pixels, expected.s.pixels + expected.s.width * expected.s.height,
                         Skin().ListTitleText.pixels));

  // Seven rows fit (fewer than 640 / 56 - 3 = 8): no scrolling, no indicator.
  Library().LibraryRoot = u"\\Lib\\A";
  // The reference in shows the new load's values. Seven rows take 392 pixels, so the long-list
  // formula would give 320 - 392 = -72; a list this short must get 0 instead.
  LoadTrackListView();
  EXPECT_EQ(Library().LibraryTrackCount, 7);
  EXPECT_EQ(in.ListMinOffset, 0);
  EXPECT_EQ(in.ScrollThumbLength, 0);
}

}  // namespace
