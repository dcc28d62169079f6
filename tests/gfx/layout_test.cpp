// The layout metrics for the screen sizes the program meets, computed from
// picture sizes given here (never from the default skin's own sizes).
#include "gfx/layout.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Pins the numbers that the layout functions compute, with no display or pictures loaded. A
// LayoutMetrics is initialised, given its screen size and passed to StartupMetricsFor for the
// sizes that depend on the screen; LayoutFor then takes the same object with picture sizes,
// options and an angle, and fills in the positions. LayoutFor also updates the object's screen
// size and angle, so the result of one call is the starting point of the next. The remaining tests
// check the control bar height and the cover's top edge directly.
struct StartupCase {
  int32_t width, height;
  uint8_t fullScreenAlbum;
  int32_t coverSize, flowCoverSize, flowSlotWidth, flowBaseline;
  uint8_t fullScreenAfter;
  int32_t listCapacity;
};

// The expected figures follow from the cover size. The flow cover is 156 smaller but at least 0,
// and the slot is half the cover less 38, so a cover of 100 gives 0 and 12. The list capacity
// matches the long side / 56, less 2: 640 / 56 is 11, giving 9.
TEST(StartupMetrics, CoverAndFlowSizesForEachScreen) {
  const StartupCase cases[] = {
      {480, 640, 0, 420, 264, 172, 400, 0, 9},
      {480, 640, 1, 480, 324, 202, 460, 1, 9},
      {240, 320, 0, 100, 0, 12, 80, 0, 3},  // 320 - 220; the flow edge stops at 0
      {240, 320, 1, 240, 84, 82, 220, 1, 3},
      {480, 480, 1, 420, 264, 172, 440, 0, 6},  // square: FullScreenAlbum ignored, baseline A + 20
      {480, 480, 0, 420, 264, 172, 440, 0, 6},
      {640, 480, 0, 420, 264, 172, 400, 0, 9},  // started in landscape: same as portrait
  };
  for (const StartupCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " full " << int(c.fullScreenAlbum));
    LayoutMetrics m;
    LayoutMetricsInit(m);
    m.ScreenWidth = c.width;
    m.ScreenHeight = c.height;
    // Passed by reference, since StartupMetricsFor may clear it: on the square screen it goes in
    // as 1 and comes back as 0.
    uint8_t full = c.fullScreenAlbum;
    StartupMetricsFor(m, full);
    EXPECT_EQ(m.CoverSize, c.coverSize);
    EXPECT_EQ(m.FlowCoverSize, c.flowCoverSize);
    EXPECT_EQ(m.FlowSlotWidth, c.flowSlotWidth);
    EXPECT_EQ(m.FlowBaseline, c.flowBaseline);
    EXPECT_EQ(full, c.fullScreenAfter);
    EXPECT_EQ(m.ListCapacity, c.listCapacity);
    EXPECT_EQ(m.SmallCoverSize, 66);
    EXPECT_EQ(m.TextHeight, 26);
    EXPECT_EQ(m.BoldTextHeight, 30);
    EXPECT_EQ(m.RowHeight, 56);
    EXPECT_EQ(m.SwipeZoneLeft, c.width / 3);
    // Subtracting the truncated third keeps both outer zones equally wide. For 640 the edges are
    // 213 and 427, whereas two thirds would truncate to 426.
    EXPECT_EQ(m.SwipeZoneRight, c.width - c.width / 3);
    EXPECT_EQ(m.FlowSwipeZoneLeft, c.height / 3);
    EXPECT_EQ(m.FlowSwipeZoneRight, c.height - c.height / 3);
    // The list capacity fits the row cache of 16 slots up to a long side of 1063.
    EXPECT_LE(m.ListCapacity, 16);
  }
}

TEST(StartupMetrics, ControlBarHeightFollowsAlbumLayout) {
  EXPECT_EQ(ControlBarHeightFor(0), 100);
  EXPECT_EQ(ControlBarHeightFor(1), 100);
  EXPECT_EQ(ControlBarHeightFor(2), 120);
  EXPECT_EQ(ControlBarHeightFor(3), 100);
}

// A skin unlike the default one, so that no position can come out right by
// relying on the default pictures' sizes.
LayoutSizes OddSkin() {
  // Value initialisation zeroes every size first, so a picture not listed below counts as 0 x 0.
  LayoutSizes s{};
  s.MenuButtonImage = {390, 58};
  // The width of one of three frames, 390 / 3. It has to change together with the picture above.
  s.MenuButtonWidth = 130;
  s.NowPlayingLabelText = {101, 31};
  s.QuitLabelText = {55, 30};
  s.OkLabelText = {37, 30};
  s.CancelLabelText = {91, 29};
  s.PlayImage = {77, 63};
  s.ForwardImage = {61, 63};
  s.BackwardImage = {59, 63};
  s.BarOnImage = {301, 11};
  s.BarKnobImage = {25, 25};
  s.SmallBarOnImage = {211, 7};
  s.ElapsedText = {47, 26};
  s.ShuffleIconWidth = 55;
  s.Cover = {480, 480};
  s.TitleText = {201, 26};
  s.TitleLineText = {331, 26};
  s.AlbumText = {97, 26};
  s.ArtistText = {480, 52};
  s.TrackCountText = {81, 26};
  s.FlowTitleText = {121, 26};
  s.FlowArtistText = {77, 26};
  s.FlowPlayImage = {57, 53};
  s.FlowInfoImage = {51, 49};
  s.HeaderBarColumn = {1, 86};
  s.ControlBarColumn = {1, 100};
  return s;
}

LayoutMetrics Portrait480x640() {
  LayoutMetrics m;
  LayoutMetricsInit(m);
  m.ScreenWidth = 480;
  m.ScreenHeight = 640;
  // LayoutFor places the control bar from this height, so it is set by hand to the value
  // ControlBarHeightFor gives for AlbumLayout 0.
  m.ControlBarHeight = 100;
  // A variable is needed for the reference parameter; what comes back in it is not used.
  uint8_t full = 1;
  StartupMetricsFor(m, full);
  return m;
}

TEST(LayoutFor, EveryPositionOnA480x640Portrait) {
  LayoutMetrics m = Portrait480x640();
  // The angle is 0, so width and height stay as they were set.
  LayoutFor(m, OddSkin(), LayoutOptions{0, 0}, 0);
  EXPECT_EQ(m.ScreenWidth, 480);
  EXPECT_EQ(m.ScreenHeight, 640);
  EXPECT_EQ(m.ControlBarTop, 540);
  EXPECT_EQ(m.MenuButtonTop, 552);
  EXPECT_EQ(m.MenuLeftButtonX, 20);
  EXPECT_EQ(m.MenuMiddleButtonX, 175);
  EXPECT_EQ(m.MenuRightButtonX, 330);
  EXPECT_EQ(m.QuitOkButtonX, 60);
  EXPECT_EQ(m.QuitCancelButtonX, 290);
  EXPECT_EQ(m.NowPlayingLabelX, 175 + 14);
  EXPECT_EQ(m.NowPlayingLabelY, 552 + 13);
  // 350 is the screen width less one button, 37 is (130 - 55) >> 1 to centre the text, and 20 is
  // the button's margin from the edge.
  EXPECT_EQ(m.QuitLabelX, 350 + 37 - 20);
  EXPECT_EQ(m.QuitLabelY, 552 + 14);
  EXPECT_EQ(m.OkLabelX, 46 + 60);
  EXPECT_EQ(m.OkLabelY, 552 + 14);
  EXPECT_EQ(m.CancelLabelX, 350 + 19 - 60);
  EXPECT_EQ(m.CancelLabelY, 552 + 14);
  EXPECT_EQ(m.PlayButtonX, 201);
  // The offset is two and a half picture widths, 2.5 * 61 = 152.5. The backward button below uses
  // one and a half, 1.5 * 59 = 88.5.
  EXPECT_EQ(m.ForwardButtonX, 327);   // 480 - 152.5, truncated
  EXPECT_EQ(m.BackwardButtonX, 88);   // 88.5 truncated
  EXPECT_EQ(m.VolumeBarX, 89);
  EXPECT_EQ(m.VolumeBarY, 612);
  EXPECT_EQ(m.VolumeKnobY, 540 - 7 + 72);  // (11 - 25) >> 1 = -7
  EXPECT_EQ(m.SeekBarX, 134);
  // The elapsed time ends 12 pixels before the seek bar, so its own width is subtracted. The
  // remaining time starts 12 pixels after the bar's end and needs only the bar's width.
  EXPECT_EQ(m.ElapsedTextX, 134 - 47 - 12);
  EXPECT_EQ(m.RemainingTextX, 134 + 211 + 12);
  EXPECT_EQ(m.RepeatIconX, 0);
  EXPECT_EQ(m.ShuffleIconX, 427);
  EXPECT_EQ(m.CoverX, 0);
  EXPECT_EQ(m.CoverTop, 118);  // AlbumLayout 0: three text lines and 40
  // The cover's top plus its height, 118 + 480.
  EXPECT_EQ(m.ReflectionTop, 598);
  EXPECT_EQ(m.TitleTextX, 139);
  EXPECT_EQ(m.TitleLineTextX, 74);
  EXPECT_EQ(m.AlbumTextX, 191);
  EXPECT_EQ(m.ArtistTextX, 0);
  EXPECT_EQ(m.TrackCountTextX, 199);
  EXPECT_EQ(m.FlowTitleTextX, 179);
  EXPECT_EQ(m.FlowArtistTextX, 201);
  EXPECT_EQ(m.FlowPlayButtonX, 12);
  EXPECT_EQ(m.FlowButtonsY, 640 - 53 - 12);
  EXPECT_EQ(m.FlowInfoButtonX, 480 - 51 - 12);
  EXPECT_EQ(m.CreditsY, 614);
  EXPECT_EQ(m.StatusBarCentreX, 240);
  EXPECT_EQ(m.StatusBarRightX, 468);
  EXPECT_EQ(m.BatteryGaugeX, 444);
  EXPECT_EQ(m.BatteryFrameX, 438);
}

TEST(LayoutFor, WiderMenuButtonMovesTheRightButtonAndTheLabels) {
  // Both skins differ only in the menu button, so any difference between a and b comes from its
  // width.
  LayoutSizes narrow = OddSkin();
  LayoutSizes wide = OddSkin();
  wide.MenuButtonImage = {480, 58};
  wide.MenuButtonWidth = 160;
  LayoutMetrics a = Portrait480x640();
  LayoutMetrics b = Portrait480x640();
  LayoutFor(a, narrow, LayoutOptions{0, 0}, 0);
  LayoutFor(b, wide, LayoutOptions{0, 0}, 0);
  EXPECT_EQ(a.MenuRightButtonX, 330);
  EXPECT_EQ(b.MenuRightButtonX, 300);
  EXPECT_EQ(b.MenuLeftButtonX, 20);
  EXPECT_EQ(b.MenuMiddleButtonX, 160);
  EXPECT_EQ(b.QuitCancelButtonX, 260);
  // Each label stays centred on its button.
  EXPECT_EQ(b.NowPlayingLabelX, 160 + ((160 - 101) >> 1));
  EXPECT_EQ(b.QuitLabelX, b.MenuRightButtonX + ((160 - 55) >> 1));
  EXPECT_EQ(b.OkLabelX, b.QuitOkButtonX + ((160 - 37) >> 1));
  EXPECT_EQ(b.CancelLabelX, b.QuitCancelButtonX + ((160 - 91) >> 1));
  EXPECT_NE(a.QuitLabelX, b.QuitLabelX);
  EXPECT_NE(a.OkLabelX, b.OkLabelX);
  // The middle label stays centred on the screen.
  EXPECT_EQ(a.NowPlayingLabelX, b.NowPlayingLabelX);
  EXPECT_NE(a.CancelLabelX, b.CancelLabelX);
}

TEST(LayoutFor, HalvingRoundsDownWhereTheLayoutShiftsAndTowardZeroWhereItDivides) {
  // Pictures larger than a small screen give negative offsets: >> 1 rounds toward
  // minus infinity, / 2 toward zero.
  LayoutMetrics m;
  // StartupMetricsFor is not called here: the positions checked depend only on the screen size,
  // the control bar height and the picture sizes.
  LayoutMetricsInit(m);
  m.ScreenWidth = 240;
  m.ScreenHeight = 320;
  m.ControlBarHeight = 100;
  LayoutSizes s{};
  s.MenuButtonImage = {303, 60};
  s.MenuButtonWidth = 101;
  s.QuitLabelText = {104, 31};  // wider than its button: (101 - 104) >> 1 = -2
  s.PlayImage = {301, 60};      // (240 - 301) / 2 = -30
  s.SmallBarOnImage = {301, 8};  // (240 - 301) >> 1 = -31
  s.ForwardImage = {101, 60};    // 240 - 252.5 = -12.5, truncated to -12
  LayoutFor(m, s, LayoutOptions{0, 0}, 0);
  // Half of -61 is -30 by division and -31 by shift, so swapping one form for the other breaks
  // this line or the next.
  EXPECT_EQ(m.PlayButtonX, -30);
  EXPECT_EQ(m.SeekBarX, -31);
  EXPECT_EQ(m.QuitLabelX, 240 - 101 - 2 - 20);
  // The button top is 320 - 100 + 12 = 232, and the text is centred in it by (60 - 31) >> 1 = 14.
  EXPECT_EQ(m.QuitLabelY, 232 + 14);
  EXPECT_EQ(m.ForwardButtonX, -12);
}

TEST(LayoutFor, MissingPicturesCountAsSizeZero) {
  LayoutMetrics m = Portrait480x640();
  LayoutFor(m, LayoutSizes{}, LayoutOptions{1, 0}, 0);
  // With zero widths only the fixed parts remain: half the screen here, and the margin of 20 from
  // the right edge in the next line.
  EXPECT_EQ(m.MenuMiddleButtonX, 240);
  EXPECT_EQ(m.MenuRightButtonX, 460);
  EXPECT_EQ(m.PlayButtonX, 240);
  EXPECT_EQ(m.ForwardButtonX, 480);
  EXPECT_EQ(m.BackwardButtonX, 0);
  EXPECT_EQ(m.VolumeKnobY, 612);
  EXPECT_EQ(m.ShuffleIconX, 482);
  EXPECT_EQ(m.CoverX, 240);
  EXPECT_EQ(m.CoverTop, 640);  // no cover, no control bar column
  EXPECT_EQ(m.ReflectionTop, 640);
  EXPECT_EQ(m.FlowButtonsY, 628);
}

TEST(LayoutFor, LandscapeAndBackRestoresThePortraitValues) {
  const LayoutSizes s = OddSkin();
  LayoutMetrics m = Portrait480x640();
  LayoutFor(m, s, LayoutOptions{0, 0}, 0);
  // A copy taken after the first layout, so it holds the computed positions as well as the
  // start-up sizes.
  LayoutMetrics portrait = m;

  // Going from angle 0 to 1 exchanges width and height inside m, and everything below is measured
  // against 640 x 480.
  LayoutFor(m, s, LayoutOptions{0, 0}, 1);
  EXPECT_EQ(m.ScreenWidth, 640);
  EXPECT_EQ(m.ScreenHeight, 480);
  EXPECT_EQ(m.ControlBarTop, 380);
  EXPECT_EQ(m.FlowButtonsY, 480 - 53 - 12);
  EXPECT_EQ(m.FlowInfoButtonX, 640 - 51 - 12);
  EXPECT_EQ(m.CoverX, 80);

  // Between the two landscape angles nothing is swapped.
  LayoutFor(m, s, LayoutOptions{0, 0}, 4);
  EXPECT_EQ(m.ScreenWidth, 640);
  EXPECT_EQ(m.ScreenHeight, 480);
  EXPECT_EQ(m.LayoutAngle, 4);

  LayoutFor(m, s, LayoutOptions{0, 0}, 0);
  // Compares the raw bytes, including LayoutAngle and any padding. A field that keeps a landscape
  // value after the return to angle 0 fails here.
  EXPECT_EQ(std::memcmp(&m, &portrait, sizeof m), 0);

  // A relayout at the same angle swaps nothing either.
  LayoutFor(m, s, LayoutOptions{0, 0}, 0);
  EXPECT_EQ(m.ScreenWidth, 480);
  EXPECT_EQ(m.ScreenHeight, 640);
}

// A display turned by 180 degrees keeps drawing its portrait at angle 2: from
// there to the upright album flow (0) and back is no turn, while the album
// flow's landscapes are one from either portrait angle.
TEST(LayoutFor, OnlyAChangeBetweenPortraitAndLandscapeSwapsTheSides) {
  const struct {
    int32_t from, to;
    bool swapped;
  } cases[] = {{0, 1, true}, {0, 4, true}, {2, 1, true},   {2, 4, true},   {1, 0, true},
               {4, 2, true}, {1, 4, false}, {0, 2, false}, {2, 0, false}, {2, 2, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
    LayoutMetrics m = Portrait480x640();
    m.LayoutAngle = c.from;
    LayoutFor(m, OddSkin(), LayoutOptions{0, 0}, c.to);
    EXPECT_EQ(m.ScreenWidth, c.swapped ? 640 : 480);
    EXPECT_EQ(m.ScreenHeight, c.swapped ? 480 : 640);
    EXPECT_EQ(m.LayoutAngle, c.to);
  }
}

// For layouts 1 and 2 without NoSoftKey the top is the screen height less the cover and the
// control column, as in 640 - 420 - 100 = 120. A cover of 600 would give -60 and is held at 0.
// With NoSoftKey, layout 1 starts 32 below the header instead: 90 + 32 = 122.
TEST(CoverTop, EachAlbumLayout) {
  struct Case {
    LayoutOptions options;
    int32_t screenHeight, coverHeight, header, controlColumn, top;
  };
  const Case cases[] = {
      {{0, 0}, 640, 480, 86, 100, 118},
      {{0, 1}, 640, 480, 86, 100, 118},  // layout 0 ignores NoSoftKey
      {{1, 1}, 640, 480, 90, 100, 122},  // below the header band
      {{1, 0}, 640, 420, 86, 100, 120},  // resting on the control bar
      {{2, 0}, 640, 420, 86, 120, 100},
      {{1, 0}, 640, 600, 86, 100, 0},  // never above the screen
  };
  for (const Case& c : cases) {
    // The casts make the options print as numbers, since a stream would write 8-bit values as
    // characters.
    SCOPED_TRACE(testing::Message() << int(c.options.AlbumLayout) << "/" << int(c.options.NoSoftKey));
    EXPECT_EQ(CoverTopFor(c.options, c.screenHeight, c.coverHeight, c.header, c.controlColumn), c.top);
  }
}

}  // namespace
