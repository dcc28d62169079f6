// The list screens' menu bar, quit prompt and scroll indicator with their fades.
#include <gtest/gtest.h>

#include "playback/playback_state.h"
#include "tests/gfx/text_fixture.h"
#include "views/kinetic.h"
#include "views/list_screen.h"

namespace {

constexpr uint16_t kKey = 0x0001, kPlain = 0x07E0, kPressed = 0xF800, kBackArrow = 0x001F;

// A w x h Surface of one colour with a different top-left key pixel.
void Solid(Surface& s, int w, int h, uint16_t colour, uint16_t key) {
  SurfaceGrowPixels(s, uint64_t(w) * h * 2);
  s.width = w;
  s.height = h;
  for (int i = 0; i < w * h; ++i) s.pixels[i] = colour;
  s.pixels[0] = key;
}

class ListMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetListScreenState();
    ResetKineticState();
    ResetPlaybackState();
    SkinState& skin = Skin();
    // Three frames of 136 x 60: plain, pressed, back arrow.
    Solid(skin.MenuButtonImage, 408, 60, kPlain, kKey);
    for (int y = 0; y < 60; ++y) {
      for (int x = 136; x < 408; ++x) skin.MenuButtonImage.pixels[y * 408 + x] = x < 272 ? kPressed : kBackArrow;
    }
    skin.MenuButtonWidth = 136;
    Solid(skin.QuitLabelText, 20, 10, 0x1111, kKey);
    Solid(skin.NowPlayingLabelText, 20, 10, 0x2222, kKey);
    MakeBrush(skin.BlackBrush, 0);
    LayoutMetrics& m = Screen().layout;
    m.ControlBarTop = 540;
    m.MenuButtonTop = 552;
    m.MenuLeftButtonX = 20;
    m.MenuMiddleButtonX = 172;
    m.MenuRightButtonX = 324;
    m.QuitOkButtonX = 60;
    m.QuitCancelButtonX = 284;
    m.QuitLabelX = 380;
    m.QuitLabelY = 570;
    m.NowPlayingLabelX = 230;
    m.NowPlayingLabelY = 570;
    ClearBackBuffer(d.display(), 0xFF);
  }
  void TearDown() override {
    ResetListScreenState();
    ResetKineticState();
    ResetPlaybackState();
  }
  ProgramDisplay d;
};

TEST_F(ListMenuTest, NowPlayingButtonOnlyOnceATrackWasStarted) {
  ListScreen().MenuFade = 32;
  DrawListMenu(0);
  EXPECT_EQ(d.At(30, 560), kBackArrow);
  EXPECT_EQ(d.At(340, 560), kPlain);
  EXPECT_EQ(d.At(385, 575), 0x1111);    // the quit label on its button
  EXPECT_EQ(d.At(200, 560), 0xFFFF);    // no now-playing button
  EXPECT_EQ(d.At(235, 575), 0xFFFF);    // nor its label

  Playback().TrackLoaded = true;
  ListScreen().nowPlayingPressed = true;
  ClearBackBuffer(d.display(), 0xFF);
  DrawListMenu(0);
  EXPECT_EQ(d.At(200, 560), kPressed);  // held: the pressed frame, the label hidden
  EXPECT_EQ(d.At(235, 575), kPressed);
  ListScreen().nowPlayingPressed = false;
  ClearBackBuffer(d.display(), 0xFF);
  DrawListMenu(-100);  // moved with a slide
  EXPECT_EQ(d.At(100, 560), kPlain);
  EXPECT_EQ(d.At(135, 575), 0x2222);
  EXPECT_EQ(d.At(250, 560), kPlain);  // the quit button moved too
}

TEST_F(ListMenuTest, MenuFadesInAndOutByEightPerFrame) {
  ListScreenState& in = ListScreen();
  const uint8_t in_steps[] = {8, 16, 24, 32, 32};
  for (uint8_t want : in_steps) {
    DrawListMenu(0);
    EXPECT_EQ(in.MenuFade, want);
  }
  in.MenuShown = false;
  const uint8_t out_steps[] = {24, 16, 8, 0, 0};
  for (uint8_t want : out_steps) {
    DrawListMenu(0);
    EXPECT_EQ(in.MenuFade, want);
  }
  ClearBackBuffer(d.display(), 0xFF);
  DrawListMenu(0);  // hidden and faded out: nothing drawn
  EXPECT_EQ(d.At(30, 560), 0xFFFF);
  in.MenuShown = true;
  DrawListMenu(-480);  // a whole screen away: nothing, and no fade step
  EXPECT_EQ(in.MenuFade, 0);
}

TEST_F(ListMenuTest, QuitPromptShowsOkAndCancelOpaqueWhateverTheFade) {
  ListScreenState& in = ListScreen();
  in.QuitPromptShown = 3;
  in.MenuFade = 8;
  in.cancelPressed = true;
  DrawListMenu(0);
  EXPECT_EQ(d.At(70, 560), kPlain);      // OK at alpha 32
  EXPECT_EQ(d.At(300, 560), kPressed);   // Cancel held
  EXPECT_EQ(d.At(30, 560), 0xFFFF);      // no back button under the prompt
  EXPECT_EQ(in.MenuFade, 16);
}

TEST_F(ListMenuTest, ScrollIndicatorFadesInWhileMovingAndOutWhenIdle) {
  ListScreenState& in = ListScreen();
  in.ScrollThumbLength = 75;
  in.ListScrollLow = -5440;
  in.ListScroll = -2720;  // c = 640 x -2720 / -5440 = 320: the thumb spans 283 .. 357
  KineticState& k = Kinetic();
  k.dragging = 1;
  const uint8_t fades[] = {4, 8, 12, 12};
  for (uint8_t want : fades) {
    DrawListScrollIndicator();
    EXPECT_EQ(in.ScrollIndicatorFade, want);
  }
  ClearBackBuffer(d.display(), 0xFF);
  k.dragging = 0;
  k.distanceY = 0;
  DrawListScrollIndicator();  // drawn at 12, then one step down
  EXPECT_EQ(in.ScrollIndicatorFade, 11);
  EXPECT_NE(d.At(470, 320), 0xFFFF);
  EXPECT_NE(d.At(468, 283), 0xFFFF);
  EXPECT_NE(d.At(479, 357), 0xFFFF);
  EXPECT_EQ(d.At(467, 320), 0xFFFF);
  EXPECT_EQ(d.At(470, 282), 0xFFFF);
  EXPECT_EQ(d.At(470, 358), 0xFFFF);
  const uint16_t at12 = d.At(470, 320);
  ClearBackBuffer(d.display(), 0xFF);
  DrawListScrollIndicator();
  EXPECT_GT(d.At(470, 320), at12);  // fainter
  // A glide keeps it shown, as the finger does.
  k.distanceY = 30;
  DrawListScrollIndicator();
  EXPECT_EQ(in.ScrollIndicatorFade, 12);
  // A list that fits has no thumb to draw.
  in.ScrollThumbLength = 0;
  ClearBackBuffer(d.display(), 0xFF);
  DrawListScrollIndicator();
  EXPECT_EQ(d.At(470, 320), 0xFFFF);
}

}  // namespace
