// The now-playing frame: cover, controls band and its fade, seek bar, track panel,
// header panel and control bar.
#include "tests/views/now_playing_fixture.h"

namespace nowplaying_test {
namespace {

class NowPlayingDraw : public NowPlayingScreen {
 protected:
  // The band's dark shade over the cover at fade f.
  uint16_t Shade(int32_t f) const { return Blend(0, kCover, std::min(f, 14)); }
  void ShowControls(uint8_t fade) {
    Views().ControlsShown = true;
    Views().ControlsFade = fade;
  }
};

TEST_F(NowPlayingDraw, ControlsBandFadesInOverSixFramesAndOutOverSix) {
  ASSERT_EQ(M().RepeatIconY, 137);
  const int rx = 28, ry = 160;   // inside the repeat icon
  const int sx = 300, sy = 120;  // the band's shade only
  Views().ControlsShown = true;
  Frame();  // drawn at 0: no band yet
  EXPECT_EQ(At(rx, ry), kCover);
  EXPECT_EQ(At(sx, sy), kCover);
  for (int f = 5; f <= 30; f += 5) {
    EXPECT_EQ(Views().ControlsFade, f);
    Frame();
    EXPECT_EQ(At(sx, sy), Shade(f)) << f;
    EXPECT_EQ(At(rx, ry), Blend(kRepeatFrames[0], Shade(f), f)) << f;
  }
  EXPECT_EQ(Views().ControlsFade, 30);
  Frame();
  EXPECT_EQ(Views().ControlsFade, 30);

  Views().ControlsShown = false;
  for (int f = 30; f >= 5; f -= 5) {
    EXPECT_EQ(Views().ControlsFade, f);
    Frame();
    EXPECT_EQ(At(rx, ry), Blend(kRepeatFrames[0], Shade(f), f)) << f;
  }
  EXPECT_EQ(Views().ControlsFade, 0);
  Frame();
  EXPECT_EQ(At(rx, ry), kCover);
  EXPECT_EQ(Views().ControlsFade, 0);
}

TEST_F(NowPlayingDraw, RepeatAndShuffleShowTheFrameOfTheirSetting) {
  struct Case {
    uint8_t repeat, shuffle;
  } cases[] = {{0, 0}, {1, 1}, {2, 0}};
  for (const Case& c : cases) {
    AppSettings().RepeatAlbum = c.repeat;
    AppSettings().PlayShuffle = c.shuffle;
    ShowControls(30);
    Frame();
    EXPECT_EQ(At(28, 160), Blend(kRepeatFrames[c.repeat], Shade(30), 30)) << int(c.repeat);
    EXPECT_EQ(At(440, 160), Blend(kShuffleFrames[c.shuffle], Shade(30), 30)) << int(c.shuffle);
  }
  // A stored value outside the picture's frames draws no repeat icon.
  AppSettings().RepeatAlbum = 7;
  ShowControls(30);
  Frame();
  EXPECT_EQ(At(28, 160), Shade(30));
}

TEST_F(NowPlayingDraw, SeekBarFillAndKnobFollowThePositionAndStayOnTheBar) {
  ASSERT_EQ(M().SeekBarX, 130);
  ASSERT_EQ(M().SeekBarY, 157);
  const int barY = 160;  // a row of the bar (157..164), looked at away from the knob
  struct Case {
    int32_t position, duration;
    bool dragging;
    int32_t knobX;  // for a drag: set before the frame; else expected after it
    int32_t fill;   // columns of the filled bar
  } cases[] = {
      {60, 240, false, 175, 55},    // 220 x 60 / 240
      {0, 0, false, 120, 0},        // no duration: the knob at the bar's start
      {100, 0, false, 120, 0},
      {300, 240, false, 340, 220},  // past the known end: the bar's end
      {-5, 240, false, 120, 0},
      {60, 240, true, 200, 70},     // held: the fill ends where the knob was put
  };
  for (const Case& c : cases) {
    ResetViewState();
    Playback().PlaybackPosition = c.position;
    Playback().TrackDuration = c.duration;
    Views().SeekDragging = c.dragging;
    if (c.dragging) Views().SeekKnobX = c.knobX;
    ShowControls(30);
    Frame();
    EXPECT_EQ(Views().SeekKnobX, c.knobX) << c.position << "/" << c.duration;
    const uint16_t on = Blend(kSmallBarOn, Shade(30), 30), off = Blend(kSmallBarOff, Shade(30), 20);
    if (c.fill >= 15) {
      EXPECT_EQ(At(130 + c.fill - 15, barY), on) << c.position;
    }
    if (c.fill + 25 < 220) {
      EXPECT_EQ(At(130 + c.fill + 25, barY), off) << c.position;
    }
    // The knob (151..170) below the bar's rows, over the band's shade.
    EXPECT_EQ(At(c.knobX + 10, 168), Blend(kSmallKnob, Shade(30), 30)) << c.position;
    EXPECT_EQ(At(c.knobX - 1, 168), Shade(30)) << c.position;
    Views().SeekDragging = false;
  }
}

TEST_F(NowPlayingDraw, PressedPanelRowIsBlueWithItsTextOnTopAndThePlayingRowIsMarked) {
  SkinState& k = Skin();
  const int rows = 5, row = 56;
  Solid(k.TrackPanel, 480, rows * row, kPanel);
  k.TrackPanel.pixels[0] = kPanel;  // the panel's background is its key
  for (int r = 0; r < rows; ++r)
    for (int y = 16; y < 30; ++y)
      for (int x = 70; x < 200; ++x) k.TrackPanel.pixels[(r * row + y) * 480 + x] = kPanelText;
  Library().FolderTrackCount = rows;
  Views().TrackPanelEndRow = rows;  // the panel holds all its rows
  Library().TrackIndex = 1;
  Views().TrackPanelShown = true;
  const uint16_t blue = k.BlueBrush.colour;
  struct Case {
    int32_t scroll;
    bool paused;
  } cases[] = {{0, false}, {-30, true}};
  for (const Case& c : cases) {
    ViewState& np = Views();
    np.TrackPanelScroll = c.scroll;
    Playback().PlaybackPaused = c.paused;
    const int top = H() + c.scroll + 64;  // the panel's first row
    np.PressedRowBox = {true, {0, top + 2 * row, 480, top + 3 * row}};
    Frame();
    EXPECT_EQ(At(300, top + 2 * row + 5), blue) << c.scroll;
    EXPECT_EQ(At(100, top + 2 * row + 20), kPanelText) << c.scroll;
    EXPECT_EQ(At(300, top + 3 * row + 5), kPanel) << c.scroll;
    EXPECT_EQ(At(300, top + row + 5), kPanel) << c.scroll;
    // The mark of the playing row (TrackIndex 1) at x 36, 16 pixels into the row.
    EXPECT_EQ(At(40, top + row + 20), c.paused ? kSmallPause : kSmallPlay) << c.scroll;
    np.PressedRowBox.on = false;
    Frame();
    EXPECT_EQ(At(300, top + 2 * row + 5), kPanel) << c.scroll;
  }
  // The cover and the controls band are not drawn with the panel.
  ShowControls(30);
  Frame();
  EXPECT_EQ(At(28, 160), kPanel);
}

TEST_F(NowPlayingDraw, HeaderPanelFadesByEightAndShowsItsButtonsOrTheSmallCover) {
  ViewState& np = Views();
  const uint16_t band0 = 0;  // the back buffer behind the header band
  for (int g = 0; g <= 32; g += 8) {
    EXPECT_EQ(np.HeaderPanelFade, g);
    Frame();
    EXPECT_EQ(At(240, 100), g ? Blend(kTopBar, band0, std::min(g, 20)) : band0) << g;
  }
  Frame();
  EXPECT_EQ(np.HeaderPanelFade, 32);
  EXPECT_EQ(At(30, 60), kBack);
  EXPECT_EQ(At(450, 60), kPanelButton);

  Views().TrackPanelShown = true;
  Frame();
  EXPECT_EQ(At(470, 60), kDefaultSmallCover);  // 480 - 2 - 66 = 412 .. 477
  EXPECT_EQ(At(478, 60), Blend(kTopBar, band0, 20));
  Skin().CoverPresent = true;
  Frame();
  EXPECT_EQ(At(470, 60), kSmallCover);

  np.HeaderPanelShown = false;
  for (int g = 32; g > 0; g -= 8) {
    Frame();
    EXPECT_EQ(np.HeaderPanelFade, g - 8);
  }
  Frame();
  EXPECT_EQ(At(30, 60), band0);
  EXPECT_EQ(At(240, 100), band0);
}

TEST_F(NowPlayingDraw, ControlBarShowsPlayOrPauseThePressedGlowAndTheVolume) {
  Views().HeaderPanelFade = 32;
  ASSERT_EQ(M().ControlBarTop, 540);
  ASSERT_EQ(M().PlayButtonX, 202);
  Frame();
  EXPECT_EQ(At(204, 545), kPause);
  EXPECT_EQ(At(100, 545), kBackward);
  EXPECT_EQ(At(330, 545), kForward);
  Playback().PlaybackPaused = 1;
  Views().pressed.play = true;
  Frame();
  EXPECT_EQ(At(204, 545), kPlay);
  EXPECT_EQ(At(212, 550), kPressed);  // the 56 x 44 glow centred on the 76 x 64 button
  EXPECT_EQ(At(211, 549), kPlay);

  struct Case {
    int32_t volume, knobX;
  } cases[] = {{50, 90 + 150 - 13}, {100, 90 + 300 - 13}, {250, 90 + 300 - 13}, {-20, 90 - 13}, {0, 90 - 13}};
  for (const Case& c : cases) {
    AppSettings().MusicVolume = c.volume;
    Frame();
    EXPECT_EQ(Views().VolumeKnobX, c.knobX) << c.volume;
    EXPECT_EQ(At(c.knobX + 13, 615), kKnob) << c.volume;
  }
  AppSettings().MusicVolume = 50;
  Frame();
  // Below the cover: the control bar's band, the empty bar over it, the filled part over that.
  const uint16_t bar = Blend(kTopBar, 0, 15), off = Blend(kBarOff, bar, 20);
  EXPECT_EQ(At(90 + 100, 614), Blend(kBarOn, off, 30));
  EXPECT_EQ(At(90 + 200, 614), off);

  AppSettings().NoSoftKey = 1;
  Frame();
  EXPECT_EQ(At(204, 545), kCover);
  EXPECT_EQ(At(30, 60), kBack);
}

TEST_F(NowPlayingDraw, OffsetMovesTheWholeViewAndFarLeftDrawsNothing) {
  Views().HeaderPanelFade = 32;
  ClearBackBuffer(screen_.display(), 0);
  DrawNowPlaying(100);
  EXPECT_EQ(At(50, 300), 0);
  EXPECT_EQ(At(150, 300), kCover);
  EXPECT_EQ(At(130, 60), kBack);
  ClearBackBuffer(screen_.display(), 0);
  Views().ControlsShown = true;
  DrawNowPlaying(-480);
  EXPECT_EQ(At(240, 300), 0);
  EXPECT_EQ(At(0, 60), 0);
  EXPECT_EQ(Views().ControlsFade, 0);
}

}  // namespace
}  // namespace nowplaying_test
