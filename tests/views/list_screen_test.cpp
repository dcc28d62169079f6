// The list screens' frame: header bar and title over the rows, the credits line.
#include <gtest/gtest.h>

#include "gfx/text_rows.h"
#include "views/list_screen.h"
#include "views/view_state.h"
#include "tests/gfx/text_fixture.h"

namespace {

// A w x h Surface of one colour with a different top-left key pixel.
void Solid(Surface& s, int w, int h, uint16_t colour, uint16_t key) {
  SurfaceGrowPixels(s, uint64_t(w) * h * 2);
  s.width = w;
  s.height = h;
  for (int i = 0; i < w * h; ++i) s.pixels[i] = colour;
  s.pixels[0] = key;
}

class ListScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetTextState();
    ResetViewState();
    Solid(Skin().CreditsText, 100, 20, 0xF800, 0x0000);
    Solid(Skin().HeaderBarColumn, 1, 100, 0x001F, 0x001F);
    Solid(Skin().ListTitleText, 40, 20, 0x07E0, 0x0000);
    ListScreen().MenuFade = 32;
  }
  void TearDown() override {
    ResetTextState();
    ResetViewState();
  }
  ProgramDisplay d;
};

TEST_F(ListScreenTest, HeaderBarAndCentredTitle) {
  ClearBackBuffer(d.display(), 255);
  DrawTrackListRows(0);
  EXPECT_EQ(d.At(0, 32), 0x001F);
  EXPECT_EQ(d.At(479, 103), 0x001F);
  EXPECT_EQ(d.At(0, 104), 0xFFFF);
  EXPECT_EQ(d.At(0, 31), 0xFFFF);
  // (480 - 40) / 2 = 220; y = (28 - 20) / 2 + 48 = 52.
  EXPECT_EQ(d.At(221, 52), 0x07E0);
  EXPECT_EQ(d.At(219, 53), 0x001F);
  EXPECT_EQ(d.At(220, 52), 0x001F);  // the key pixel is transparent
}

TEST_F(ListScreenTest, CreditsStandThirtyFramesThenSlideOutOnce) {
  const int y = 640 - 26;
  for (int frame = 0; frame < 31; ++frame) {  // x = 30 .. 0: drawn at 0
    ClearBackBuffer(d.display(), 255);
    DrawListScreen();
    ASSERT_EQ(d.At(1, y), 0xF800) << frame;
    ASSERT_EQ(d.At(0, y + 1), 0xF800) << frame;
  }
  ClearBackBuffer(d.display(), 255);
  DrawListScreen();  // x = -1
  EXPECT_EQ(d.At(0, y + 1), 0xF800);
  EXPECT_EQ(d.At(99, y + 1), 0xFFFF);
  EXPECT_EQ(d.At(98, y + 1), 0xF800);
  for (int frame = 0; frame < 480; ++frame) DrawListScreen();
  EXPECT_LE(ListScreen().creditsX, -480.0);
  const double stopped = ListScreen().creditsX;
  ClearBackBuffer(d.display(), 255);
  DrawListScreen();
  EXPECT_EQ(ListScreen().creditsX, stopped);  // never reset, never moved again
  EXPECT_EQ(d.At(0, y + 1), 0xFFFF);
}

TEST_F(ListScreenTest, CreditsFollowTheMenuFadeAndTheFolderScreenShowsThePanel) {
  Solid(Skin().ListPanel, 480, 2000, 0x1234, 0x1234);
  Views().ViewMode = FolderView;
  ListScreenState& in = ListScreen();
  in.ListScroll = 0;
  in.MenuShown = false;  // the menu hidden and faded out: its fade stays 0
  in.MenuFade = 0;
  ClearBackBuffer(d.display(), 255);
  DrawListScreen();
  EXPECT_EQ(d.At(5, 5), 0x1234);       // drawn from y = -320
  EXPECT_EQ(d.At(1, 640 - 26), 0x1234);  // credits at alpha 0 leave the panel
}

}  // namespace
