// The two list screens as presented with the default skin: the first showing on
// white, and a frame of each screen with a pressed row. The frames are written
// to <build>/shots/ for a look by eye; only the pixels the screens fix are
// asserted (the white background, the header band, the highlighted row).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "gfx/display.h"
#include "gfx/skin.h"
#include "library/scan.h"
#include "platform/headless/headless_screen.h"
#include "tests/app/finger.h"
#include "tests/app/harness.h"
#include "views/list_screen.h"

namespace {

void Shot(const std::string& name) {
  const std::string folder = finger::BuildDir() + "/shots";
  std::filesystem::create_directories(folder);
  EXPECT_TRUE(plat::WriteFramePng(folder + "/" + name, plat::HeadlessPresentedFrame()));
}

// White under the row highlight's black at alpha 15, as the display blends it.
uint16_t HighlightedWhite() {
  Display d;
  DisplayInit(d);
  EXPECT_TRUE(DisplayOpenMemory(d, 1, 1, plat::PixelFormat::Rgb565));
  ClearBackBuffer(d, 0xFF);
  Brush black;
  MakeBrush(black, 0);
  SelectBrush(d, &black);
  FillRect(d, 0, 0, 1, 1, 15, 0);
  const uint16_t p = d.backBuffer[0];
  DisplayDestroy(d);
  return p;
}

class ListScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(finger::StartOn(u"\\Music\\Band", [] {
      finger::Tracks(u"\\Music\\Band\\First Album", 14);
      finger::Tracks(u"\\Music\\Band\\Second Album", 14);
      harness::MakeDeviceFolder(u"\\Music\\Band\\Second Album\\Bonus");
      harness::MakeDeviceFolder(u"\\Music\\Other Band");
    }));
  }
  void TearDown() override { harness::Stop(); }
};

TEST(ListFirstShowing, FadesInTheTrackListOnWhite) {
  ASSERT_TRUE(harness::Start());
  EXPECT_EQ(harness::PresentCount(), 5);  // the fade-in, before any animation frame
  EXPECT_EQ(harness::Pixel(240, 300), 0xFFFF);
  EXPECT_EQ(harness::Pixel(5, 400), 0xFFFF);
  harness::Stop();
}

TEST_F(ListScreens, TrackListWithAPressedRow) {
  finger::Down(200, 100 + 56 * 2 + 20);  // row 2, held
  harness::RunFor(140);
  Shot("track-list.png");
  const Surface& band = Skin().HeaderBarColumn;
  ASSERT_GT(band.height, 72);
  for (int y = 32; y < 104; y += 9) EXPECT_EQ(harness::Pixel(5, y), band.pixels[y - 32]) << y;
  // White beside the rows' texts (the scroll indicator stands at the right edge).
  EXPECT_EQ(harness::Pixel(440, 150), 0xFFFF);
  // The pressed row (0, 208) - (480, 264) lies under black at alpha 15.
  const uint16_t dim = HighlightedWhite();
  EXPECT_EQ(harness::Pixel(440, 208), dim);
  EXPECT_EQ(harness::Pixel(0, 263), dim);
  EXPECT_EQ(harness::Pixel(440, 207), 0xFFFF);
  EXPECT_EQ(harness::Pixel(440, 264), 0xFFFF);
  finger::Up(200, 100 + 56 * 2 + 20, 0);
}

TEST_F(ListScreens, FolderViewWithAPressedRow) {
  finger::Tap(88, 582);  // back: the folder view of \Music
  harness::RunFor(200);
  finger::Tap(460, 50 + 56 + 28);  // the mark of \Band: into it
  harness::RunFor(200);
  ASSERT_EQ(Library().BrowseFolder, u"\\Music\\Band");
  finger::Down(100, 50 + 56 * 2 + 28);  // the row of \Second Album, held
  harness::RunFor(140);
  Shot("folder-view.png");
  EXPECT_EQ(harness::Pixel(470, 300), 0xFFFF);
  // The pressed folder row's box (10, 152) - (480 - 32 - 16, 208) under black at
  // alpha 15: aligned to 40 + 56 n, while the panel's rows start at 50 + 56 n.
  const uint16_t dim = HighlightedWhite();
  EXPECT_EQ(harness::Pixel(10, 152), dim);
  EXPECT_EQ(harness::Pixel(431, 207), dim);
  EXPECT_EQ(harness::Pixel(9, 152), 0xFFFF);
  EXPECT_EQ(harness::Pixel(432, 205), 0xFFFF);  // the mark's column is not dimmed
  EXPECT_EQ(harness::Pixel(300, 151), 0xFFFF);
  EXPECT_EQ(harness::Pixel(300, 208), 0xFFFF);
  finger::Up(100, 50 + 56 * 2 + 28, 0);
}

// The status bar's rows of the presented frame (y 0 to 31).
std::vector<uint16_t> StatusBarRows() {
  const plat::HeadlessFrame frame = plat::HeadlessPresentedFrame();
  return std::vector<uint16_t>(frame.pixels.begin(), frame.pixels.begin() + size_t(frame.width) * 32);
}

// A folder five levels deep whose path needs more lines than the header band
// holds: the track list's and the folder view's titles stay inside their bands,
// so the status bar rows are those of a start on a short folder.
TEST(ListHeaders, AFivelevelPathStaysInsideItsBand) {
  ASSERT_TRUE(finger::StartOn(u"\\M", [] { finger::Tracks(u"\\M", 2); }));
  const std::vector<uint16_t> bar = StatusBarRows();
  finger::Tap(88, 582);
  harness::RunFor(300);
  const std::vector<uint16_t> folderBar = StatusBarRows();
  harness::Stop();

  const std::u16string deep =
      u"\\Music Collection\\Electronic and Ambient\\Artists Beginning With O\\orvane test recordings\\2019 Sessions";
  ASSERT_TRUE(finger::StartOn(deep, [deep] { finger::Tracks(deep, 2); }));
  EXPECT_TRUE(StatusBarRows() == bar) << "the track list's title ran into the status bar";
  Shot("long-header-track-list.png");
  finger::Tap(88, 582);  // back: the folder view of the deep folder's parent
  harness::RunFor(300);
  EXPECT_TRUE(StatusBarRows() == folderBar) << "the folder view's title ran into the status bar";
  Shot("long-header-folder-view.png");
  harness::Stop();
}

}  // namespace
