// The track rows of a folder: titles and whole seconds probed once, written to
// orvane2.tag, and the now-playing track panel drawn from them.
#include <filesystem>

#include <gtest/gtest.h>

#include "gfx/program_screen.h"
#include "gfx/skin.h"
#include "gfx/text_render.h"
#include "library/album_cache_files.h"
#include "library/media_probe.h"
#include "library/scan.h"
#include "library/track_list_cache.h"
#include "views/track_panel.h"
#include "views/view_state.h"
#include "tests/library/cover_world.h"

namespace fs = std::filesystem;

namespace {

constexpr uint16_t kPanelBackground = 0x0010;  // CoverWorld's PanelBackgroundImage

// Lists the folder of a track as a track change does and draws the panel.
void ShowPanelOf(const std::u16string& track) {
  // The row height passed here is the same layout value that RowTop reads, so the positions the
  // tests check move with the layout.
  LoadFolderTrackList(track, false, Screen().layout.ScreenHeight, Screen().layout.RowHeight);
  RenderTrackPanel();
}


// The panel's rows around pixel rows [y0, y1) drawn; the first pixel row of
// TrackPanel in the whole panel's rows.
int PanelAround(int y0, int y1) {
  TrackPanelCover(y0, y1);
  return Views().TrackPanelFirstRow * Screen().layout.RowHeight;
}

// The pixels of the panel's first screen of rows.
std::vector<uint16_t> PanelPixels() {
  const int height = std::min(Screen().layout.ScreenHeight, Library().FolderTrackCount * Screen().layout.RowHeight);
  const int offset = PanelAround(0, height);  // 0: from the first row
  const Surface& p = Skin().TrackPanel;
  return std::vector<uint16_t>(p.pixels + size_t(p.width) * size_t(-offset),
                               p.pixels + size_t(p.width) * size_t(height - offset));
}

// Something other than the panel's background in the rectangle (the whole panel's y).
bool Drawn(int x0, int x1, int y0, int y1) {
  const Surface& p = Skin().TrackPanel;
  const int offset = PanelAround(y0, y1);
  y0 -= offset;
  y1 -= offset;
  for (int y = std::max(y0, 0); y < std::min(y1, p.height); ++y)
    for (int x = std::max(x0, 0); x < std::min(x1, p.width); ++x)
      if (p.pixels[y * p.width + x] != kPanelBackground) return true;
  return false;
}

// Rows count from 0 and start 16 pixels down. The rectangle of the last row thus reaches past the
// panel's bottom edge, and Drawn clips it.
int RowTop(int row) { return 16 + row * Screen().layout.RowHeight; }

// The text exactly as the panel draws it at x, centred in the upper half of the row
// (its black background being the key).
bool ShowsText(const char16_t* text, int x0, int row) {
  ProgramScreen& screen = Screen();
  SurfaceHandle ref;
  RenderText(ref, screen.display, screen.layout.ListTextHeight, ListRowTextWeight, WhiteTextColour, text,
             TextLinesOnly, 0, 0, 0, BlackBackgroundColour);
  const int offset = PanelAround(RowTop(row) - 16, RowTop(row) - 16 + screen.layout.RowHeight);
  const Surface& p = Skin().TrackPanel;
  const int y0 = RowTop(row) + (screen.layout.RowHeight / 2 - ref.height) / 2 - offset;
  bool same = ref.width > 0 && ref.height > 0 && y0 >= 0 && y0 + ref.height <= p.height &&
              x0 + ref.width <= p.width;
  for (int y = 0; same && y < ref.height; ++y)
    for (int x = 0; same && x < ref.width; ++x) {
      const uint16_t r = ref.pixels[y * ref.width + x];
      const uint16_t expected = r == ref.pixels[0] ? kPanelBackground : r;
      same = p.pixels[(y0 + y) * p.width + x0 + x] == expected;
    }
  return same;
}

// An MP3 whose Xing header counts frames (1152 samples at 44.1 kHz each).
Bytes Lasting(uint32_t frames, const std::string& title = "") {
  Bytes file = title.empty() ? Bytes{} : TaggedMp3(title, "", "", {}, 0);
  // Enough real frames for the Xing count to be believed (its length must fit the
  // file at 8 kbit/s).
  Bytes audio = XingStream(frames, int(frames / 15 + 1));
  // For 2293 counted frames the stream gets 2293 / 15 + 1 = 153 real ones.
  file.insert(file.end(), audio.begin(), audio.end());
  return file;
}

}  // namespace

// Zero gives an empty text rather than 0:00, and minutes never roll over into hours: 3725 = 62 *
// 60 + 5 gives 62:05.
TEST(TrackTimes, MinutesAndTwoDigitSeconds) {
  struct Case {
    uint32_t seconds;
    const char16_t* text;
  } cases[] = {{0, u""}, {5, u"0:05"}, {59, u"0:59"}, {60, u"1:00"}, {185, u"3:05"}, {600, u"10:00"}, {3725, u"62:05"}};
  for (const Case& c : cases) {
    char16_t out[16];
    FormatTrackTime(c.seconds, out);
    EXPECT_EQ(std::u16string(c.text), std::u16string(out)) << c.seconds;
  }
}

TEST(TrackPanel, WholeSecondsStoredAndShown) {
  CoverWorld world(480, 640);
  Bytes wma = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11};
  wma.resize(2048, 0);
  // 2293 * 1152 / 44100 is just under 60, so rounding instead of cutting off would show 1:00.
  world.root.File("A/1 Short.mp3", Lasting(2293, "Nearly a Minute"));  // 59.898 s
  world.root.File("A/2 Long.mp3", Lasting(7083));                        // 185.02 s
  world.root.File("A/3 Other.wma", wma);
  ShowPanelOf(u"\\A\\1 Short.mp3");
  std::vector<TrackListRow> rows;
  ASSERT_TRUE(ReadTrackListFile(u"\\A", 10, &rows));
  ASSERT_EQ(3u, rows.size());
  EXPECT_EQ(u"Nearly a Minute", std::u16string(rows[0].title));
  EXPECT_EQ(59u, rows[0].seconds);
  EXPECT_EQ(u"2 Long", std::u16string(rows[1].title)) << "no tag: the file name";
  EXPECT_EQ(185u, rows[1].seconds);
  EXPECT_EQ(u"3 Other", std::u16string(rows[2].title));
  EXPECT_EQ(0u, rows[2].seconds) << "the probe knows no length of a .wma";
  // The logged line ends in 0 when the rows were probed and in 1 when they came from the file, as
  // the second showing below expects.
  EXPECT_TRUE(world.Logged("\\A\\orvane2.tag 0"));

  const int w = Screen().layout.ScreenWidth;
  EXPECT_EQ(w, Skin().TrackPanel.width);
  EXPECT_EQ(3 * Screen().layout.RowHeight, Skin().TrackPanel.height);
  EXPECT_TRUE(ShowsText(u"1", 6, 0));
  EXPECT_TRUE(ShowsText(u"0:59", w - 62, 0));
  EXPECT_TRUE(ShowsText(u"3:05", w - 62, 1));
  EXPECT_TRUE(ShowsText(u"3", 6, 2));
  // Columns 70 to w - 66 leave out the number at 6 and the time at w - 62, so only the title can
  // make this true.
  EXPECT_TRUE(Drawn(70, w - 66, RowTop(2), RowTop(3))) << "the title";
  EXPECT_FALSE(Drawn(w - 62, w, RowTop(2), RowTop(3))) << "no time for an unknown length";

  // The next showing draws the same panel from the file, without probing.
  const std::vector<uint16_t> probed = PanelPixels();
  world.ClearLog();
  // The tracks are replaced by untagged streams without a Xing count. Probing them again would
  // lose the title and the times, so an equal panel must come from the stored rows.
  for (const char* f : {"A/1 Short.mp3", "A/2 Long.mp3", "A/3 Other.wma"}) world.root.File(f, CbrStream(1));
  ShowPanelOf(u"\\A\\1 Short.mp3");
  EXPECT_TRUE(world.Logged("\\A\\orvane2.tag 1"));
  EXPECT_EQ(probed, PanelPixels());
}

TEST(TrackPanel, AFolderOf300TracksKeepsAllItsRows) {
  CoverWorld world(480, 640);
  for (int i = 1; i <= 300; ++i) {
    char name[32];
    // Zero padding makes name order equal number order, so row 299 belongs to 300.mp3.
    std::snprintf(name, sizeof name, "Big/%03d.mp3", i);
    world.root.File(name, CbrStream(2));
  }
  ShowPanelOf(u"\\Big\\001.mp3");
  const Bytes file = world.root.Read("Big/orvane2.tag");
  ASSERT_FALSE(file.empty());
  // 300 - 256 = 44, so this byte alone cannot tell how many rows follow.
  EXPECT_EQ(44, file[0]) << "the count byte keeps the low 8 bits";
  std::vector<TrackListRow> rows;
  EXPECT_EQ(300u, ParseTrackList(file.data(), file.size(), 1000, &rows));
  EXPECT_TRUE(ShowsText(u"300", 6, 299));
  EXPECT_TRUE(ShowsText(u"256", 6, 255));
  const std::vector<uint16_t> probed = PanelPixels();
  ShowPanelOf(u"\\Big\\001.mp3");
  EXPECT_EQ(probed, PanelPixels()) << "all 300 rows come back from the file";
}

TEST(TrackPanel, AShortCacheFileDrawsTheRowsItHolds) {
  CoverWorld world(480, 640);
  for (const char* f : {"A/a.mp3", "A/b.mp3", "A/c.mp3", "A/d.mp3"}) world.root.File(f, CbrStream(2));
  std::vector<TrackListRow> two(2);
  two[0].position = 1;
  two[1].position = 2;
  // Stored before the first showing, so the panel finds two rows for a folder of four tracks.
  ASSERT_TRUE(WriteTrackListFile(u"\\A", two));
  ShowPanelOf(u"\\A\\a.mp3");
  // The height follows the four tracks in the folder, not the two stored rows.
  EXPECT_EQ(4 * Screen().layout.RowHeight, Skin().TrackPanel.height);
  EXPECT_TRUE(ShowsText(u"2", 6, 1));
  EXPECT_FALSE(Drawn(0, 480, RowTop(2), RowTop(4)));
}

TEST(TrackPanel, AFolderThatCannotBeWrittenStillGetsItsRows) {
  CoverWorld world(480, 640);
  world.root.File("A/a.mp3", Lasting(2293));
  {
    // The inner block ends the lock before the check for the file below.
    UnwritableFolder locked(world.root, "A");
    ShowPanelOf(u"\\A\\a.mp3");
    // With no file to read back, the time can only come from the rows just probed.
    EXPECT_TRUE(ShowsText(u"0:59", 480 - 62, 0));
  }
  EXPECT_FALSE(fs::exists(world.root.Host("A/orvane2.tag")));
}

TEST(TrackPanel, ListTitles) {
  CoverWorld world;
  world.root.File("A/07 Song.mp3", CbrStream(2));
  world.root.File("A/t.mp3", TaggedMp3("Tagged", "", "", {}, 2));
  char16_t title[kTagTextCapacity];
  for (const auto& [path, expected] : {std::pair<const char16_t*, const char16_t*>{u"\\A\\07 Song.mp3", u"07 Song"},
                                       {u"\\A\\t.mp3", u"Tagged"}}) {
    // ReadListTitle works on the probe object, so each path is opened before the call and closed
    // after it.
    ProbeOpen(path);
    ReadListTitle(&Probe(), path, title);
    ProbeClose();
    EXPECT_EQ(std::u16string(expected), std::u16string(title));
  }
  // The buffer still holds "Tagged" from the loop, so an empty result shows that the call clears
  // it.
  ReadListTitle(nullptr, u"\\A\\t.mp3", title);
  EXPECT_EQ(u"", std::u16string(title)) << "no probe object";
}
