#include <gtest/gtest.h>

#include <algorithm>

#include "gfx/program_screen.h"
#include "gfx/skin.h"
#include "gfx/text_render.h"
#include "library/scan.h"
#include "tests/library/fixtures.h"
#include "views/track_panel.h"

namespace {

class TrackPanelTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetLibraryState(); }
  void TearDown() override {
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
