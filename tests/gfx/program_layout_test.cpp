// The program's own skin and layout steps: the screen, the skin and the settings
// they read.
#include <gtest/gtest.h>

#include "core/settings.h"
#include "gfx/program_screen.h"
#include "gfx/skin.h"
#include "gfx/program_skin.h"

namespace {

class ProgramLayout : public testing::Test {
 protected:
  void SetUp() override {
    ResetSettings();
    ResetProgramScreen();
    ResetSkin();
  }
  void TearDown() override {
    ResetSkin();
    ResetProgramScreen();
    ResetSettings();
  }
  // Pretends a picture of this size was loaded.
  static void GiveSize(Surface& s, int32_t w, int32_t h) {
    ASSERT_TRUE(SurfaceGrowPixels(s, uint64_t(w) * h * 2));
    s.width = w;
    s.height = h;
  }
};

TEST_F(ProgramLayout, SquareScreenClearsFullScreenAlbumInMemory) {
  ProgramScreen& s = Screen();
  s.layout.ScreenWidth = 480;
  s.layout.ScreenHeight = 480;
  ASSERT_EQ(AppSettings().FullScreenAlbum, 1);
  ComputeStartupMetrics();
  EXPECT_EQ(AppSettings().FullScreenAlbum, 0);
  EXPECT_EQ(s.layout.CoverSize, 420);
  EXPECT_EQ(s.layout.FlowBaseline, 440);
}

TEST_F(ProgramLayout, RelayoutReadsTheSettingsTheAngleAndTheShownCover) {
  ProgramScreen& s = Screen();
  SkinState& k = Skin();
  s.layout.ScreenWidth = 480;
  s.layout.ScreenHeight = 640;
  s.layout.ControlBarHeight = 100;
  ComputeStartupMetrics();
  GiveSize(k.DefaultCoverImage, 480, 480);
  GiveSize(k.ControlBarColumn, 1, 100);
  GiveSize(k.HeaderBarColumn, 1, 90);
  GiveSize(k.MenuButtonImage, 390, 60);
  k.MenuButtonWidth = 130;

  AppSettings().AlbumLayout = 1;
  AppSettings().NoSoftKey = 1;
  Relayout();
  EXPECT_EQ(s.layout.CoverTop, 122);  // below the header band
  EXPECT_EQ(s.layout.ReflectionTop, 602);
  EXPECT_EQ(s.layout.MenuRightButtonX, 330);

  // A cover of the track's own, smaller, resting on the control bar.
  AppSettings().NoSoftKey = 0;
  GiveSize(k.CoverImage, 300, 300);
  k.CoverPresent = true;
  ComputeCoverTop();
  EXPECT_EQ(s.layout.CoverTop, 240);
  Relayout();
  EXPECT_EQ(s.layout.CoverX, 90);
  EXPECT_EQ(s.layout.ReflectionTop, 540);

  // Turned to the landscape album flow and back.
  s.DrawAngle = 4;
  Relayout();
  EXPECT_EQ(s.layout.ScreenWidth, 640);
  EXPECT_EQ(s.layout.ControlBarTop, 380);
  s.DrawAngle = 0;
  Relayout();
  EXPECT_EQ(s.layout.ScreenWidth, 480);
  EXPECT_EQ(s.layout.ScreenHeight, 640);
  EXPECT_EQ(s.layout.ControlBarTop, 540);
}

}  // namespace
