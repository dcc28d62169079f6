// A now-playing screen on a 480 x 640 memory display with a skin of one-colour
// pictures of the default skin's sizes (each keyed picture has a different key
// pixel at its top-left), the layout computed from them, the settings at their
// defaults and the virtual clock.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>

#include "core/dispatch.h"
#include "core/settings.h"
#include "device/power.h"
#include "gfx/layout.h"
#include "gfx/pixel.h"
#include "gfx/program_skin.h"
#include "library/scan.h"
#include "platform/clock.h"
#include "playback/playback_state.h"
#include "playback/player_host.h"
#include "playback/transport.h"
#include "views/now_playing_texts.h"
#include "tests/gfx/text_fixture.h"
#include "views/flip_transition.h"
#include "views/album_flow.h"
#include "views/kinetic.h"
#include "views/now_playing.h"
#include "views/view_state.h"

namespace nowplaying_test {

// Colours of the pictures (RGB565).
enum : uint16_t {
  kKey = 0xF81F,  // the top-left key pixel of every keyed picture
  kCover = 0x4208,
  kTopBar = 0x0010,
  kPlay = 0x07E0,
  kPause = 0x07E1,
  kForward = 0x07E2,
  kBackward = 0x07E3,
  kPressed = 0xFFE0,
  kKnob = 0xFFFF,
  kSmallKnob = 0xEF7D,
  kBack = 0x8010,
  kPanelButton = 0x8011,
  kSmallPlay = 0x0400,
  kSmallPause = 0x0401,
  kBarOn = 0x03E0,
  kBarOff = 0x2104,
  kSmallBarOn = 0x03EF,
  kSmallBarOff = 0x2105,
  kSmallCover = 0x6000,
  kDefaultSmallCover = 0x6001,
  kPanel = 0x1082,     // the track panel's background
  kPanelText = 0xD69A,  // its "texts"
};
// The three repeat frames and the two shuffle frames.
constexpr uint16_t kRepeatFrames[3] = {0xA000, 0xA800, 0xB000};
constexpr uint16_t kShuffleFrames[2] = {0x0015, 0x0016};

inline uint16_t Blend(uint16_t src, uint16_t dst, int32_t alpha) {
  return PixelBlend(src, dst, uint32_t(alpha), Rgb565SpreadShift, Rgb565SpreadMask);
}

// w x h of one colour, the top-left pixel the key when keyed.
inline void Solid(Surface& s, int w, int h, uint16_t colour, bool keyed = true) {
  SurfaceReset(s, false);
  ASSERT_TRUE(SurfaceGrowPixels(s, uint64_t(w) * h * 2));
  for (int i = 0; i < w * h; ++i) s.pixels[i] = colour;
  if (keyed) s.pixels[0] = kKey;
  s.width = w;
  s.height = h;
}

// n frames of width w side by side, frame i in colours[i].
inline void Frames(Surface& s, int w, int h, const uint16_t* colours, int n) {
  Solid(s, w * n, h, colours[0]);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w * n; ++x)
      if (x || y) s.pixels[y * w * n + x] = colours[x / w];
}

class NowPlayingScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::ClockUseVirtual(true);
    ResetSettings();
    ResetViewState();
    ResetViewState();
    ResetPlaybackState();
    ResetLibraryState();
    ResetKineticState();
    ResetFramePacing();
    InstallActions();
    SkinState& k = Skin();
    Solid(k.TopBarImage, 480, 160, kTopBar, false);
    Solid(k.PlayImage, 76, 64, kPlay, false);
    Solid(k.PauseImage, 76, 64, kPause, false);
    Solid(k.ForwardImage, 64, 64, kForward, false);
    Solid(k.BackwardImage, 64, 64, kBackward, false);
    Solid(k.PressedImage, 56, 44, kPressed, false);
    Frames(k.RepeatImage, 56, 48, kRepeatFrames, 3);
    Frames(k.ShuffleImage, 56, 48, kShuffleFrames, 2);
    Solid(k.BarKnobImage, 26, 26, kKnob);
    Solid(k.SmallBarKnobImage, 20, 20, kSmallKnob);
    const uint16_t upper[2] = {kBack, kPanelButton};
    Frames(k.UpperButtonsImage, 64, 48, upper, 2);
    Solid(k.DefaultCoverImage, 480, 480, kCover, false);
    Solid(k.DefaultSmallCoverImage, 66, 66, kDefaultSmallCover, false);
    Solid(k.SmallCoverImage, 66, 66, kSmallCover, false);
    Solid(k.SmallPlayImage, 24, 24, kSmallPlay, false);
    Solid(k.SmallPauseImage, 24, 24, kSmallPause, false);
    Solid(k.BarOnImage, 300, 10, kBarOn);
    Solid(k.BarOffImage, 300, 10, kBarOff);
    Solid(k.SmallBarOnImage, 220, 8, kSmallBarOn);
    Solid(k.SmallBarOffImage, 220, 8, kSmallBarOff);
    k.RepeatIconWidth = 56;
    k.ShuffleIconWidth = 56;
    k.UpperButtonWidth = 64;
    MakeBrush(k.BlackBrush, 0);
    MakeBrush(k.BlueBrush, MakeColor(screen_.display(), 31, 153, 255));
    SurfaceScale(k.ControlBarColumn, k.TopBarImage, 1, ControlBarHeightFor(0), false);
    ComputeStartupMetrics();
    Screen().layout.ControlBarHeight = ControlBarHeightFor(0);
    LayoutHeader();
    Relayout();
    ComputeCoverTop();
    Screen().layout.ReflectionTop = Screen().layout.CoverTop + 480;
  }
  void TearDown() override {
    ResetViewState();
    ResetViewState();
    ResetPlaybackState();
    ResetLibraryState();
    ResetKineticState();
    ResetSettings();
  }

  // The actions the view asks of the player and of the album flow, as the
  // program installs them in the table every layer calls through.
  static void InstallActions() {
    DispatchTargets& d = Dispatch();
    d = {};
    d.TogglePause = TogglePause;
    d.ApplyPendingSeek = ApplyPendingSeek;
    d.UpdateTimeTexts = UpdateTimeTexts;
    d.EnterAlbumFlow = EnterAlbumFlow;
  }

  const LayoutMetrics& M() const { return Screen().layout; }
  int32_t H() const { return Skin().HeaderBarColumn.height; }
  uint16_t At(int x, int y) const { return screen_.At(x, y); }
  // One animation frame of the view on a black back buffer.
  void Frame() {
    ClearBackBuffer(screen_.display(), 0);
    DrawNowPlaying(0);
  }
  // A touch at (x, y) held for ms, released at (x2, y2).
  void Touch(int x, int y, uint32_t ms, int x2, int y2) {
    NowPlayingTouchDown(x, y);
    plat::ClockAdvance(ms);
    NowPlayingTouchUp(x2, y2);
    // What the finger tracking ends after every release.
    ViewState& v = Views();
    Kinetic().dragging = 0;
    v.pressed = NowPlayingPresses{};
    v.PressedRowBox.on = false;
    v.VolumeDragging = false;
  }
  void Tap(int x, int y) { Touch(x, y, 50, x, y); }

  ProgramDisplay screen_;
};

}  // namespace nowplaying_test
