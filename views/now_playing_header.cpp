// The now-playing header panel: the header band with the track's texts and its two
// buttons (or the small cover), and the control bar with the transport buttons and
// the volume bar; and the band positions computed from the header's height.
#include <algorithm>

#include "core/settings.h"
#include "gfx/program_screen.h"
#include "gfx/skin.h"
#include "playback/playback_state.h"
#include "views/now_playing.h"
#include "views/view_state.h"

namespace {

constexpr int32_t HeaderButtonsY = 42;
constexpr int32_t MinimumHeaderHeight = 86;
constexpr int32_t HeaderBandAlpha = 20;
constexpr int32_t ControlBarAlpha = 15;
constexpr int32_t VolumeTrackAlpha = 20;
constexpr int32_t VolumeFillAlpha = 30;
constexpr uint8_t HeaderFadeStep = 8;
// A multiple of the step, as the fade is unsigned and must meet 0 and 32 exactly; four frames take
// it from one to the other.
constexpr uint8_t HeaderFadeFull = 32;

// The held-button glow centred on a button's rectangle.
void DrawPressed(const Surface& button, int32_t x, int32_t y, int32_t g, const SkinState& skin, Display& display) {
  const Surface& glow = skin.PressedImage;
  // A glow larger than the button overlaps it evenly: 80 on a button of 60 starts 10 to its left.
  BlitSurface(glow, display, x + (button.width - glow.width) / 2, y + (button.height - glow.height) / 2, OpCopy, g);
}

// The volume's share of the bar, kept on the bar (other programs may set any volume).
int32_t VolumeFillWidth(int32_t barWidth, int32_t volume) {
  const int64_t v = int64_t(barWidth) * volume / 100;
  // A bar of 200 at volume 130 would give 260 and is cut to 200; a negative volume gives 0. The
  // inner max keeps the upper limit from falling below the lower, which std::clamp requires.
  return int32_t(std::clamp<int64_t>(v, 0, std::max(barWidth, 0)));
}

void DrawControlBar(int x, int32_t g, const SkinState& skin, const LayoutMetrics& m, ViewState& v,
                    Display& display) {
  const int32_t top = m.ControlBarTop;
  // Follows the fade only up to its limit: at fade 8 the alpha is 8, from 16 on it stays 15, so
  // the bar remains translucent under fully faded-in buttons.
  BlitColumn(skin.ControlBarColumn, display, x, top, m.ScreenWidth, 0, OpBlend, std::min(g, ControlBarAlpha));
  // The button shows what a press would do: play while paused, pause while playing.
  const Surface& play = Playback().PlaybackPaused ? skin.PlayImage : skin.PauseImage;
  BlitSurface(skin.ForwardImage, display, x + m.ForwardButtonX, top, OpCopy, g);
  BlitSurface(skin.BackwardImage, display, x + m.BackwardButtonX, top, OpCopy, g);
  BlitSurface(play, display, x + m.PlayButtonX, top, OpCopy, g);
  if (v.pressed.play) DrawPressed(skin.PlayImage, x + m.PlayButtonX, top, g, skin, display);
  if (v.pressed.forward) DrawPressed(skin.ForwardImage, x + m.ForwardButtonX, top, g, skin, display);
  if (v.pressed.backward) DrawPressed(skin.BackwardImage, x + m.BackwardButtonX, top, g, skin, display);

  BlitSurface(skin.BarOffImage, display, x + m.VolumeBarX, m.VolumeBarY, OpKeyed, std::min(g, VolumeTrackAlpha));
  const int32_t fill = VolumeFillWidth(skin.BarOnImage.width, AppSettings().MusicVolume);
  if (fill > 0) {
    BlitSurface(skin.BarOnImage, display, x + m.VolumeBarX, m.VolumeBarY, fill, 0, 0, 0, OpKeyed,
                std::min(g, VolumeFillAlpha));
  }
  // Set even when the fill is 0, which puts the knob's centre on the bar's left end. Kept without
  // x, like the seek knob.
  v.VolumeKnobX = m.VolumeBarX + fill - skin.BarKnobImage.width / 2;
  BlitSurface(skin.BarKnobImage, display, x + v.VolumeKnobX, m.VolumeKnobY, OpKeyed, g);
}

}  // namespace

void LayoutHeader() {
  SkinState& skin = Skin();
  LayoutMetrics& m = Screen().layout;
  // The three texts must be rendered before this, since their heights decide the band: 40 + 30 +
  // 30 gives 100, while 20 + 20 + 20 gives the minimum of 86.
  const int32_t band =
      std::max<int32_t>(MinimumHeaderHeight, skin.TitleText.height + skin.AlbumText.height + skin.ArtistText.height);
  SurfaceScale(skin.HeaderBarColumn, skin.TopBarImage, 1, band, false);
  const int32_t h = skin.HeaderBarColumn.height;
  // With a header of 86 and a bar 10 high this is 86 + 38 + 32 = 156. The knob's line builds on
  // it: a knob 30 high starts 10 above the bar, at 146.
  m.SeekBarY = h + (h - skin.SmallBarOnImage.height) / 2 + 32;
  m.SeekKnobY = m.SeekBarY + (skin.SmallBarOnImage.height - skin.SmallBarKnobImage.height) / 2;
  m.RepeatIconY = h + (h - skin.RepeatImage.height) / 2 + 32;
}

void DrawHeaderPanel(int x) {
  ProgramScreen& screen = Screen();
  const LayoutMetrics& m = screen.layout;
  ViewState& v = Views();
  if (x <= -m.ScreenWidth || !screen.display.backBuffer) return;
  // Only a hidden panel that has finished fading returns. A shown one at fade 0 must go on, or the
  // step at the end would never raise it.
  if (!v.HeaderPanelShown && v.HeaderPanelFade == 0) return;
  Display& display = screen.display;
  const SkinState& skin = Skin();
  const int32_t g = v.HeaderPanelFade;
  const int32_t h = skin.HeaderBarColumn.height;

  BlitColumn(skin.HeaderBarColumn, display, x, StatusBarHeight, m.ScreenWidth, 0, OpBlend,
             std::min(g, HeaderBandAlpha));
  // Centres the block of three texts in the band; if they are taller than the band, the block
  // starts at its top.
  int32_t t =
      StatusBarHeight + std::max(0, (h - skin.ArtistText.height - skin.TitleText.height - skin.AlbumText.height) / 2);
  BlitSurface(skin.ArtistText, display, x + m.ArtistTextX, t, OpKeyed, g);
  t += skin.ArtistText.height;
  BlitSurface(skin.TitleText, display, x + m.TitleTextX, t, OpKeyed, g);
  t += skin.TitleText.height;
  BlitSurface(skin.AlbumText, display, x + m.AlbumTextX, t, OpKeyed, g);

  if (skin.UpperButtonWidth > 0) {
    BlitSurface(skin.UpperButtonsImage, display, x, HeaderButtonsY, skin.UpperButtonWidth, 0, 0, 0, OpKeyed, g);
  }
  if (Views().TrackPanelShown) {
    const Surface& small = skin.CoverPresent ? skin.SmallCoverImage : skin.DefaultSmallCoverImage;
    // Leaves 2 pixels at the right edge: on a screen of 480 a cover 60 wide starts at 418.
    BlitSurface(small, display, m.ScreenWidth - 2 + x - small.width, HeaderButtonsY, OpCopy, g);
  } else if (skin.UpperButtonWidth > 0) {
    // The second button lies one button width into the same picture, hence the source x.
    BlitSurface(skin.UpperButtonsImage, display, m.ScreenWidth + x - skin.UpperButtonWidth, HeaderButtonsY,
                skin.UpperButtonWidth, 0, skin.UpperButtonWidth, 0, OpKeyed, g);
  }
  if (!AppSettings().NoSoftKey) DrawControlBar(x, g, skin, m, v, display);

  // Stepped after everything is drawn, so all parts of a frame share one fade. Each call that gets
  // this far advances it, so a second call in a frame would double the speed.
  if (v.HeaderPanelShown && v.HeaderPanelFade < HeaderFadeFull) v.HeaderPanelFade += HeaderFadeStep;
  if (!v.HeaderPanelShown && v.HeaderPanelFade > 0) v.HeaderPanelFade -= HeaderFadeStep;
}
