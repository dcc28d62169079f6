// The now-playing frame: the track panel or the cover, the controls band.
#include <algorithm>

#include "core/settings.h"
#include "gfx/pixel.h"
#include "gfx/program_screen.h"
#include "gfx/skin.h"
#include "library/scan.h"
#include "playback/playback_state.h"
#include "views/now_playing.h"
#include "views/now_playing_regions.h"
#include "views/track_panel.h"
#include "views/view_state.h"

namespace {

constexpr int32_t RowMarkX = 36;           // the play/pause mark of the playing row
constexpr int32_t RowMarkDown = 80;        // its y below H + the row's top offset
constexpr int32_t BandShadeAlpha = 14;     // the band's dark shade at most
constexpr int32_t BarTrackAlpha = 20;      // the empty seek bar at most
constexpr uint8_t ControlsFadeStep = 5;
// A multiple of the step, so the unsigned fade lands exactly on 30 and on 0: 0, 5, 10 up to 30 in
// six frames. A step that does not divide it would overshoot, and wrap below zero on the way down.
constexpr uint8_t ControlsFadeFull = 30;

void DrawTrackPanel(int x, const SkinState& skin, const LayoutMetrics& m, const ViewState& v,
                    Display& display) {
  const int32_t h = skin.HeaderBarColumn.height;
  const int32_t top = CurrentNowPlayingRegions().panelTop;
  // TrackPanel holds the rows around the screen; its first row stands below the panel's top.
  TrackPanelCover(-int64_t(top), -int64_t(top) + m.ScreenHeight);
  // The surface's row 0 is row TrackPanelFirstRow of the whole list: with a first row of 10 and
  // rows of 60 the surface goes 600 below the panel's top. The row is read after TrackPanelCover,
  // so that it matches what the surface holds now.
  const int32_t windowTop = top + v.TrackPanelFirstRow * m.RowHeight;
  BlitSurface(skin.TrackPanel, display, x, windowTop, OpCopy, AlphaOpaque);
  if (v.PressedRowBox.on) {
    // The pressed row in blue, with its texts keyed on top again.
    const Rect& box = v.PressedRowBox.rect;
    Brush* previous = SelectBrush(display, &Skin().BlueBrush);
    FillRect(display, x + box.left, box.top, x + box.right, box.bottom, AlphaOpaque, Screen().DrawAngle);
    if (previous) SelectBrush(display, previous);
    if (m.RowHeight > 0) {
      // box.top - windowTop turns the screen position into a row of the surface: a box at 260 with
      // the window at -100 copies from 360. Keyed drawing lets the blue show between the letters.
      BlitSurface(skin.TrackPanel, display, x, box.top, 0, m.RowHeight, 0, box.top - windowTop, OpKeyed, AlphaOpaque);
    }
  }
  const int32_t index = Library().TrackIndex;
  if (index >= 0) {
    const Surface& mark = Playback().PlaybackPaused ? skin.SmallPauseImage : skin.SmallPlayImage;
    // Summed in 64 bits because index times row height can exceed 32; a mark too far down is
    // skipped. With a header of 86, index 3, rows of 60 and a scroll of -100, y is 86 + 180 - 100
    // + 80 = 246.
    const int64_t y = int64_t(h) + int64_t(index) * m.RowHeight + v.TrackPanelScroll + RowMarkDown;
    if (y < INT32_MAX) BlitSurface(mark, display, x + RowMarkX, int32_t(y), OpCopy, AlphaOpaque);
  }
}

// The fill of the seek bar for the playing position: the bar's width share of
// the position, kept on the bar (0 without a known duration).
int32_t SeekFillWidth(int32_t barWidth, int32_t position, int32_t duration) {
  if (duration <= 0 || position <= 0 || barWidth <= 0) return 0;
  // Multiplied before dividing, in 64 bits, so nothing is lost or overflows: a bar of 200 at
  // position 30 of 120 gives 50. A position past the duration gives the full bar.
  const int64_t w = int64_t(barWidth) * position / duration;
  return int32_t(std::min<int64_t>(w, barWidth));
}

void DrawControlsBand(int x, const SkinState& skin, const LayoutMetrics& m, ViewState& v, Display& display) {
  // One fade value for the whole band; the shade and the empty bar stop at their own lower limits
  // while the icons, knob and texts go on to 30.
  const int32_t f = v.ControlsFade;
  const int32_t h = skin.HeaderBarColumn.height;
  Brush* previous = SelectBrush(display, &Skin().BlackBrush);
  const Rect band = CurrentNowPlayingRegions().band;
  FillRect(display, x, band.top, m.ScreenWidth, band.bottom, std::min(f, BandShadeAlpha), Screen().DrawAngle);
  if (previous) SelectBrush(display, previous);

  const Settings& settings = AppSettings();
  // The setting picks the picture within the strip: 0 copies from x 0, 1 from one icon width
  // further right.
  BlitSurface(skin.RepeatImage, display, x + m.RepeatIconX, m.RepeatIconY, skin.RepeatIconWidth, 0,
              settings.RepeatAlbum * skin.RepeatIconWidth, 0, OpKeyed, f);
  BlitSurface(skin.ShuffleImage, display, x + m.ShuffleIconX, m.RepeatIconY, skin.ShuffleIconWidth, 0,
              settings.PlayShuffle * skin.ShuffleIconWidth, 0, OpKeyed, f);
  BlitSurface(skin.SmallBarOffImage, display, x + m.SeekBarX, m.SeekBarY, OpKeyed, std::min(f, BarTrackAlpha));

  const int32_t knobHalf = skin.SmallBarKnobImage.width / 2;
  int32_t w;
  // During a drag SeekKnobX is the input and the fill follows it; writing it from the playing
  // position here would pull the knob away from the finger.
  if (Views().SeekDragging) {
    w = v.SeekKnobX - m.SeekBarX;
  } else {
    const PlaybackState& playback = Playback();
    w = SeekFillWidth(skin.SmallBarOnImage.width, playback.PlaybackPosition, playback.TrackDuration);
    // Centres the knob on the fill's end: a bar at 40, a fill of 50 and a knob 20 wide give 80.
    // The stored value leaves out the slide offset x, which is added only when drawing.
    v.SeekKnobX = m.SeekBarX + w - knobHalf;
  }
  if (w > 0) BlitSurface(skin.SmallBarOnImage, display, x + m.SeekBarX, m.SeekBarY, w, 0, 0, 0, OpKeyed, f);
  BlitSurface(skin.SmallBarKnobImage, display, x + v.SeekKnobX, m.SeekKnobY, OpKeyed, f);

  const int32_t timeY = band.top + (h - skin.ElapsedText.height) / 2;
  const int32_t countY = 2 * h - skin.TrackCountText.height + 30;
  BlitSurface(skin.TrackCountText, display, x + m.TrackCountTextX, countY, OpKeyed, f);
  BlitSurface(skin.ElapsedText, display, x + m.ElapsedTextX, timeY, OpKeyed, f);
  BlitSurface(skin.RemainingText, display, x + m.RemainingTextX, timeY, OpKeyed, f);
}

void DrawCover(int x, const SkinState& skin, const LayoutMetrics& m, ViewState& v, Display& display) {
  BlitSurface(NowPlayingCover(skin), display, x + m.CoverX, m.CoverTop, OpCopy, AlphaOpaque);
  BlitSurface(skin.CoverReflectionImage, display, x + m.CoverX, m.ReflectionTop, OpCopy, AlphaOpaque);
  // The band goes over the cover and reflection, so it is drawn after them. The fade steps after
  // drawing: the first frame after showing still has no band, and the next draws it at 5.
  if (v.ControlsFade > 0) DrawControlsBand(x, skin, m, v, display);
  const bool shown = Views().ControlsShown;
  if (shown && v.ControlsFade < ControlsFadeFull) v.ControlsFade += ControlsFadeStep;
  if (!shown && v.ControlsFade > 0) v.ControlsFade -= ControlsFadeStep;
}

}  // namespace

Rect NowPlayingOpaqueArea() {
  const ProgramScreen& screen = Screen();
  const LayoutMetrics& m = screen.layout;
  if (m.ScreenWidth <= 0 || !screen.display.backBuffer || Views().TrackPanelShown) return {};
  const Surface& cover = NowPlayingCover(Skin());
  // A cover without pixels writes nothing, and one with alpha may let the background through, so
  // neither spares the clearing. The rectangle must stay the one DrawCover uses for the cover; the
  // reflection is not counted.
  if (!SurfaceHasPixels(cover) || SurfaceHasAlpha(cover)) return {};
  return RectSized(m.CoverX, m.CoverTop, cover.width, cover.height);
}

void DrawNowPlaying(int x) {
  ProgramScreen& screen = Screen();
  const LayoutMetrics& m = screen.layout;
  if (x <= -m.ScreenWidth || !screen.display.backBuffer) return;
  const SkinState& skin = Skin();
  ViewState& v = Views();
  if (Views().TrackPanelShown) {
    DrawTrackPanel(x, skin, m, v, screen.display);
  } else {
    DrawCover(x, skin, m, v, screen.display);
  }
  // Last, so that the header and control bar lie on top of the panel or cover.
  DrawHeaderPanel(x);
}
