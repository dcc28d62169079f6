/*
 * Derives the now-playing view's rectangles from the layout, the skin's picture sizes and the view
 * state's knob and scroll positions. Each call computes a fresh record, so one taken before a knob
 * or the panel moved no longer fits. Track-panel rows are then placed from the record's panelTop.
 */
#include "views/now_playing_regions.h"

#include "gfx/program_screen.h"
#include "gfx/skin.h"
#include "views/view_state.h"

namespace {
constexpr int32_t CornerButtonWidth = 80;  // the back and the track-panel buttons' touch width

Rect ButtonRect(const Surface& image, int32_t x, int32_t y) { return RectSized(x, y, image.width, image.height); }
}  // namespace

NowPlayingRegions CurrentNowPlayingRegions() {
  const LayoutMetrics& m = Screen().layout;
  const SkinState& skin = Skin();
  const ViewState& v = Views();
  const int32_t w = m.ScreenWidth, h = skin.HeaderBarColumn.height;
  const int32_t k = skin.SmallBarKnobImage.width, j = skin.SmallBarKnobImage.height;
  const int32_t b = skin.BarKnobImage.width;
  NowPlayingRegions r;
  r.back = {0, 0, CornerButtonWidth, NowPlayingHeaderBand};
  r.trackPanelButton = {w - CornerButtonWidth, 0, w, NowPlayingHeaderBand};
  // Reaches one knob size beyond the picture on each side: a knob 20 wide at x 100 is held from 80
  // to 140.
  r.seekKnob = {v.SeekKnobX - k, m.SeekKnobY - j, v.SeekKnobX + 2 * k, m.SeekKnobY + 2 * j};
  r.volumeKnob = {v.VolumeKnobX - b, m.VolumeKnobY, v.VolumeKnobX + 2 * b, m.ScreenHeight};
  // The header band stands below the status bar, h high; the controls band below it.
  r.band = {0, StatusBarHeight + h, w, StatusBarHeight + 2 * h};
  r.repeat = {0, r.band.top, skin.RepeatIconWidth, r.band.bottom};
  // Takes the repeat icon's width too, so the two boxes mirror each other.
  r.shuffle = {w - skin.RepeatIconWidth, r.band.top, w, r.band.bottom};
  r.middle = {0, NowPlayingHeaderBand, w, m.ScreenHeight - NowPlayingHeaderBand};
  r.play = ButtonRect(skin.PlayImage, m.PlayButtonX, m.ControlBarTop);
  r.forward = ButtonRect(skin.ForwardImage, m.ForwardButtonX, m.ControlBarTop);
  r.backward = ButtonRect(skin.BackwardImage, m.BackwardButtonX, m.ControlBarTop);
  r.seekBandTop = m.SeekKnobY - j;
  r.seekBandBottom = m.SeekKnobY + 2 * j;
  // Goes negative once the panel is scrolled up by more than the space above it.
  r.panelTop = h + v.TrackPanelScroll + TrackPanelGap;
  return r;
}

Rect TrackPanelRowRect(const NowPlayingRegions& r, int32_t row, int32_t rowHeight) {
  return RectSized(0, r.panelTop + row * rowHeight, Screen().layout.ScreenWidth, rowHeight);
}
