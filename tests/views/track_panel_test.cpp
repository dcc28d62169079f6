#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "gfx/program_screen.h"
#include "gfx/skin.h"
#include "gfx/text_render.h"
#include "library/scan.h"
#include "tests/library/fixtures.h"
#include "library/track_list_cache.h"
#include "platform/text.h"
#include "views/now_playing_regions.h"
#include "views/track_panel.h"
#include "views/view_state.h"

namespace {

class TrackPanelTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetLibraryState(); }
  void TearDown() override {
    ResetViewState();
    ResetLibraryState();
    ResetSkin();
    ResetProgramScreen();
  }
  TempRoot root;
};

}  // namespace

TEST_F(TrackPanelTest, FolderListRendersTheTrackCountText) {
  root.File("a.mp3");
  root.File("b.mp3");
  Screen().layout.ScreenWidth = 480;
  Screen().layout.ScreenHeight = 640;
  Screen().layout.RowHeight = 56;
  Screen().layout.TextHeight = 26;
  ShowFolderTrackList(true);  // no queue yet: the root's tracks, position 1
  const Surface& text = Skin().TrackCountText;
  ASSERT_GT(text.width, 0);
  EXPECT_GT(text.height, 0);
  EXPECT_EQ(Screen().layout.TrackCountTextX, (480 - text.width) / 2);
  // The same pixels as "1 of 2" rendered directly (white on black, one line).
  SurfaceHandle expected;
  ASSERT_TRUE(RenderText(expected, Screen().display, 26, 400, WhiteTextColour, u"1 of 2", TextSingleLine, 0, 0, 0,
                         BlackBackgroundColour));
  ASSERT_EQ(expected.width, text.width);
  ASSERT_EQ(expected.height, text.height);
  EXPECT_TRUE(std::equal(text.pixels, text.pixels + text.width * text.height, expected.pixels));
  ResetSkin();
  ResetProgramScreen();
}

namespace {

// The whole panel as it was drawn before only the rows near the screen were:
// the background scaled to every row, then every row's texts (the reference).
void DrawWholeText(Surface& panel, plat::FontHandle font, const char16_t* text, uint32_t flags, int32_t boxWidth,
                   int32_t boxHeight, int32_t x, int32_t top, int32_t half, int32_t maxHeight) {
  SurfaceHandle scratch;
  if (!RenderTextWithFont(scratch, Screen().display, font, WhiteTextColour, text, flags, boxWidth, boxHeight, 0,
                          BlackBackgroundColour))
    return;
  const int32_t h = maxHeight > 0 ? std::min(scratch.height, maxHeight) : scratch.height;
  BlitSurfaceTo(panel, Screen().display, scratch, x, top + (half - h) / 2, 0, h, 0, 0, OpKeyed, 32);
}

void WholePanel(Surface& panel, const std::vector<TrackListRow>& rows, int count) {
  const LayoutMetrics& m = Screen().layout;
  const int32_t width = m.ScreenWidth;
  ASSERT_TRUE(SurfaceScale(panel, Skin().PanelBackgroundImage, width, m.RowHeight * count, false));
  plat::FontHandle font = CreateUiFont(m.ListTextHeight, ListRowTextWeight);
  ASSERT_TRUE(font);
  const int32_t half = m.RowHeight / 2;
  int32_t top = 16;
  for (const TrackListRow& row : rows) {
    char16_t text[16];
    plat::FormatText(text, 16, u"%d", row.position);
    DrawWholeText(panel, font, text, TextLinesOnly, 0, 0, 6, top, half, 0);
    DrawWholeText(panel, font, row.title, TextWordWrap, width - 136, m.ScreenHeight, 70, top, half, 60);
    FormatTrackTime(row.seconds, text);
    if (text[0]) DrawWholeText(panel, font, text, TextLinesOnly, 0, 0, width - 62, top, half, 0);
    top += m.RowHeight;
  }
  plat::DeleteFont(font);
}

// A folder of count tracks with its cache file (titles long enough to wrap), as
// the panel's list, on a 480 x 640 screen with a background of 900 rows of their own colours.
std::vector<TrackListRow> PanelFolder(const TempRoot& root, int count) {
  ProgramScreen& screen = Screen();
  DisplayOpenMemory(screen.display, 480, 640, plat::PixelFormat::Rgb565);
  screen.layout.ScreenWidth = 480;
  screen.layout.ScreenHeight = 640;
  screen.layout.RowHeight = 56;
  screen.layout.ListTextHeight = 28;
  // A row of its own colour for each of 900 rows: the panel's rows come from rows all over it.
  Surface& background = Skin().PanelBackgroundImage;
  SurfaceGrowPixels(background, 2 * 900 * 2);
  for (int i = 0; i < 2 * 900; ++i) background.pixels[i] = uint16_t(0x2000 + i / 2);
  background.width = 2;
  background.height = 900;
  std::vector<TrackListRow> rows(static_cast<size_t>(count));
  LibraryState& lib = Library();
  for (int i = 0; i < count; ++i) {
    rows[size_t(i)].position = i + 1;
    rows[size_t(i)].seconds = uint32_t(61 + i);
    const std::u16string title =
        i % 4 != 3 ? u"A title so long that it wraps over three lines and more, cut to sixty pixel rows that reach "
                     u"into the next row, track " + U(std::to_string(i))
                   : u"Song";
    plat::CopyText(rows[size_t(i)].title, kTrackRowTitleChars, title);
    AppendPath(lib.FolderTrackList, u"\\A\\t" + U(std::to_string(i)) + u".mp3");
  }
  lib.FolderTrackCount = count;
  root.File("A/orvane2.tag", EncodeTrackList(rows));
  return rows;
}

}  // namespace

// A panel taller than the screen is drawn only around the screen: at every
// scroll (top, inside, the lowest, overscrolled either way) the rows it holds, the
// screen's among them, and what the cover-to-panel flip turns, are pixel for
// pixel the whole panel's. Rows 40 high, so that long titles reach into the rows
// above and below theirs.
TEST_F(TrackPanelTest, TheRowsNearTheScreenAreThoseOfTheWholePanel) {
  const int count = 80, rh = 40;
  const std::vector<TrackListRow> rows = PanelFolder(root, count);
  Screen().layout.RowHeight = rh;
  SurfaceHandle whole;
  WholePanel(whole, rows, count);
  ASSERT_EQ(whole.height, rh * count);
  SurfaceHandle background;
  ASSERT_TRUE(SurfaceScale(background, Skin().PanelBackgroundImage, 480, rh * count, false));
  auto texts = [&](int32_t fromY, int32_t toY) {
    int n = 0;
    for (size_t i = size_t(fromY) * 480; i < size_t(toY) * 480; ++i) n += whole.pixels[i] != background.pixels[i];
    return n;
  };
  int reaching = 0;  // the long titles (three rows in four) reach into the row below theirs
  for (int row = 0; row + 1 < count; row += 4) reaching += texts(rh * row + rh, rh * row + rh + 8) > 0;
  EXPECT_GT(reaching, 10);

  const int32_t lowest = 640 - rh * count;
  for (int32_t scroll : {0, -rh * 3 - 17, -1500, lowest / 2 + 5, lowest, lowest - 90, 70}) {
    SCOPED_TRACE(scroll);
    Views().TrackPanelScroll = scroll;
    if (scroll == 0) RenderTrackPanel();
    const int32_t top = CurrentNowPlayingRegions().panelTop;
    TrackPanelCover(-int64_t(top), -int64_t(top) + 640);
    const Surface& window = Skin().TrackPanel;
    const int32_t windowTop = Views().TrackPanelFirstRow * rh;
    EXPECT_LT(window.height, 640 * 3) << "only the rows near the screen";
    ASSERT_LE(windowTop, std::max(0, -top));
    ASSERT_GE(windowTop + window.height, std::min(whole.height, 640 - top));
    for (int32_t y = windowTop; y < windowTop + window.height; ++y) {
      ASSERT_TRUE(std::equal(whole.pixels + size_t(y) * 480, whole.pixels + size_t(y + 1) * 480,
                             window.pixels + size_t(y - windowTop) * 480))
          << "panel row " << y;
    }
    // What the flip turns: the rows of the whole panel from the screen's top.
    SurfaceHandle copy;
    int32_t y = top;
    const Surface& flipped = TrackPanelForFlip(copy, y);
    const int32_t first = std::max(0, -top);
    EXPECT_EQ(y, std::max(top, 0));
    ASSERT_EQ(flipped.height, std::min(640 + 80, whole.height - first));
    ASSERT_EQ(flipped.width, 480);
    EXPECT_TRUE(std::equal(flipped.pixels, flipped.pixels + size_t(flipped.height) * 480,
                           whole.pixels + size_t(first) * 480));
  }
}

// The panel is as wide as the portrait, whichever angle it is drawn at: the
// portrait upright (0) or of a display turned by 180 degrees (2), where the
// track times at its right end must stay on the screen, and the album flow's
// landscapes (1, 4), where the screen's sides are swapped.
TEST_F(TrackPanelTest, ThePanelIsThePortraitsWidthAtEveryAngle) {
  PanelFolder(root, 3);
  for (const auto& [angle, width, height] : {std::tuple{0, 480, 640}, std::tuple{2, 480, 640},
                                             std::tuple{1, 640, 480}, std::tuple{4, 640, 480}}) {
    SCOPED_TRACE(angle);
    Screen().DrawAngle = angle;
    Screen().layout.ScreenWidth = width;
    Screen().layout.ScreenHeight = height;
    RenderTrackPanel();
    EXPECT_EQ(Skin().TrackPanel.width, 480);
  }
}

// The panel's memory no longer grows with the folder: 10 000 tracks take a few
// megabytes more than 10 (the whole panel took 54 KB a track, 537 MB for these).
TEST_F(TrackPanelTest, AFolderOf10000TracksTakesAboutTheMemoryOfOneOf10) {
  auto panelBytes = [&](int count) {
    ResetLibraryState();
    ResetSkin();
    Views().TrackPanelScroll = 0;
    PanelFolder(root, count);
    RenderTrackPanel();
    EXPECT_EQ(Views().TrackPanelRows.size(), size_t(count));
    return uint64_t(Skin().TrackPanel.pixelCapacity) + Views().TrackPanelRows.capacity() * sizeof(TrackListRow);
  };
  const uint64_t small = panelBytes(10);
  const uint64_t large = panelBytes(10000);
  EXPECT_LT(large, small + (5u << 20)) << small << " bytes for 10 tracks, " << large << " for 10 000";
}
