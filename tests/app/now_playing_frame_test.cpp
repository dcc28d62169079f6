// The now-playing view's animation frame, which clears only what the cover does
// not cover, against the drawing on a wholly cleared back buffer: the same
// pixels for covers of several sizes and places, the missing cover, a cover with
// an alpha plane and the track panel, whatever the back buffer held before.
#include <gtest/gtest.h>

#include <vector>

#include "app/main_window.h"
#include "device/status_bar.h"
#include "tests/views/now_playing_fixture.h"

namespace nowplaying_test {
namespace {

// w x h of a pattern no two neighbouring pixels share, optionally with an alpha
// plane of every opacity.
void PatternCover(Surface& s, int w, int h, bool withAlpha) {
  SurfaceReset(s, false);
  ASSERT_TRUE(SurfaceGrowPixels(s, uint64_t(w) * h * 2));
  for (int i = 0; i < w * h; ++i) s.pixels[i] = uint16_t(0x0841 + i * 37 + (i / w) * 1031);
  s.width = w;
  s.height = h;
  if (!withAlpha) return;
  ASSERT_TRUE(SurfaceGrowAlpha(s, uint64_t(w) * h));
  for (int i = 0; i < w * h; ++i) s.alpha[i] = uint8_t(i % 33);
  s.alphaSize = uint32_t(w * h);
}

// What the back buffer held from an earlier frame: anything but black.
void Scribble(Display& d, uint16_t seed) {
  for (int i = 0; i < d.pixelCount; ++i) d.backBuffer[i] = uint16_t(seed + i * 40503u);
}

constexpr int kLayoutTop = -1000;

class NowPlayingFrame : public NowPlayingScreen {
 protected:
  // The frame the view draws and the frame drawn on a cleared back buffer, from
  // the same view state, each over a different scribble.
  void ExpectSameAsWhollyCleared() {
    Display& d = screen_.display();
    Views().ViewMode = NowPlayingView;
    const ViewState state = Views();
    Scribble(d, 0x1234);
    ClearBackBuffer(d, 0);
    DrawNowPlaying(0);
    DrawStatusBar();
    const std::vector<uint16_t> cleared(d.backBuffer, d.backBuffer + d.pixelCount);
    Views() = state;
    Scribble(d, 0xBEEF);
    DrawCurrentView(ViewDrawing::AnimationFrame);
    for (int i = 0; i < d.pixelCount; ++i)
      ASSERT_EQ(d.backBuffer[i], cleared[i]) << "pixel " << i % d.physicalWidth << "," << i / d.physicalWidth;
  }
};

TEST_F(NowPlayingFrame, DrawsWhatAWhollyClearedFrameDraws) {
  struct Case {
    const char* what;
    int w, h;       // the cover (0: missing, the default cover shown)
    bool alpha;     // the cover has an alpha plane
    int x, top;     // its place (top kLayoutTop: the layout's)
    bool panel;     // the track panel shown
    bool controls;  // the controls band shown
    int gap = 0;    // the reflection's top below the cover's bottom
    int reflectionWidth = 0;  // 0: the cover's reflection; else a plain picture of that width
  } cases[] = {
      {"a cover filling the box", 480, 480, false, 0, kLayoutTop, false, true},
      {"a small cover", 120, 90, false, 180, kLayoutTop, false, true},
      {"a narrow tall cover", 60, 480, false, 210, kLayoutTop, false, false},
      {"no cover", 0, 0, false, 0, kLayoutTop, false, true},
      {"a cover with an alpha plane", 300, 300, true, 90, kLayoutTop, false, true},
      {"a cover wider than the screen", 600, 200, false, -60, kLayoutTop, false, true},
      {"a cover partly above the screen", 200, 200, false, 140, -50, false, true},
      {"a cover below the screen", 200, 200, false, 140, 700, false, true},
      {"the track panel over a cover", 480, 480, false, 0, kLayoutTop, true, true},
      {"a reflection apart from its cover", 200, 150, false, 140, kLayoutTop, false, true, 12},
      {"a reflection over its cover", 200, 150, false, 140, kLayoutTop, false, true, -30},
      {"a reflection narrower than its cover", 200, 150, false, 140, kLayoutTop, false, true, 0, 120},
      {"a reflection without alpha plane", 200, 150, false, 140, kLayoutTop, false, true, 0, 200},
      {"a reflection reaching below the screen", 300, 300, false, 90, 280, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SkinState& skin = Skin();
    LayoutMetrics& m = Screen().layout;
    skin.CoverPresent = c.w > 0;
    if (c.w > 0) PatternCover(skin.CoverImage, c.w, c.h, c.alpha);
    const Surface& cover = NowPlayingCover(skin);
    m.CoverX = c.x;
    ComputeCoverTop();
    if (c.top != kLayoutTop) m.CoverTop = c.top;
    m.ReflectionTop = m.CoverTop + cover.height + c.gap;
    if (c.reflectionWidth) {
      PatternCover(skin.CoverReflectionImage, c.reflectionWidth, 70, false);
    } else {
      ASSERT_TRUE(SurfaceReflect(skin.CoverReflectionImage, cover, 0));
      ASSERT_TRUE(SurfaceHasAlpha(skin.CoverReflectionImage));  // drawn through its plane
    }
    Views().TrackPanelShown = c.panel;
    Views().ControlsShown = c.controls;
    Views().ControlsFade = c.controls ? 30 : 0;
    ExpectSameAsWhollyCleared();
  }
}

}  // namespace
}  // namespace nowplaying_test
