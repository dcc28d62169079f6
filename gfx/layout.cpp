// Start-up metrics, the relayout and the cover's top edge.
#include "gfx/layout.h"

#include <algorithm>
#include <cstring>

#include "gfx/display.h"

namespace {

// Centres a span of the given width on the screen: (w - width) >> 1.
int32_t Centred(int32_t screenWidth, int32_t width) { return (screenWidth - width) >> 1; }

}  // namespace

// A memset is enough because every field is an int32_t. LayoutAngle becomes 0, so the next
// LayoutFor takes the screen sizes filled in afterwards as portrait ones.
void LayoutMetricsInit(LayoutMetrics& m) { std::memset(&m, 0, sizeof m); }

int32_t ControlBarHeightFor(uint8_t albumLayout) {
  return albumLayout == 2 ? TallControlBarHeight : DefaultControlBarHeight;
}

void StartupMetricsFor(LayoutMetrics& m, uint8_t& fullScreenAlbum) {
  const int32_t w = m.ScreenWidth;
  const int32_t h = m.ScreenHeight;
  const int32_t mn = std::min(w, h);
  const int32_t mx = std::max(w, h);
  const bool square = w == h;

  // Cleared before the test below, which would otherwise replace the square screen's cover size
  // with the full side.
  if (square) fullScreenAlbum = 0;

  // The cover gets what the long side leaves after 220 pixels, at most the short side: 480 x 800
  // gives 580, cut to 480, while 240 x 320 gives 100. A square 320 x 320 gives 100 + 160 = 260.
  int32_t a = mx - 220;
  if (a > mn) a = mn;
  if (square) a += 160;
  m.CoverSize = a;

  m.SmallCoverSize = SmallCoverEdge;
  m.TextHeight = UiTextHeight;
  m.BoldTextHeight = UiBoldTextHeight;

  // Both a and CoverSize change, since the album flow's metrics below are derived from a.
  if (fullScreenAlbum) {
    a = mn;
    m.CoverSize = mn;
  }

  // A short screen side leaves no room for the album flow's covers: their edge
  // is a box size for the decoder and never goes below 0.
  m.FlowCoverSize = std::max(a - 156, 0);
  // Uses the difference before clamping: a = 100 gives (-56 >> 1) + 40 = 12, and a = 480 gives
  // 202.
  m.FlowSlotWidth = ((a - 156) >> 1) + 40;
  m.FlowBaseline = square ? a + 20 : a - 20;

  m.RowHeight = ListRowHeight;
  m.ListTextHeight = ::ListTextHeight;
  m.RightMargin = ::RightMargin;
  // The division's remainder falls to the middle zone: a width of 320 gives 106 and 214.
  m.SwipeZoneLeft = w / 3;
  m.SwipeZoneRight = w - w / 3;
  m.FlowSwipeZoneLeft = h / 3;
  m.FlowSwipeZoneRight = h - h / 3;
  // Counted on the long side, so turning the screen does not change it: 800 / 56 = 14, less 2,
  // gives 12.
  m.ListCapacity = mx / ListRowHeight - 2;
}

int32_t CoverTopFor(const LayoutOptions& options, int32_t screenHeight, int32_t coverHeight,
                        int32_t headerBarHeight, int32_t controlBarColumnHeight) {
  int32_t y;
  // AlbumLayout 0 ignores the cover height and gives 3 * 26 + 40 = 118. Otherwise NoSoftKey hangs
  // the cover below the header, and without it the cover's bottom edge meets the control bar
  // column.
  if (options.AlbumLayout == 0)
    y = 3 * UiTextHeight + 40;
  else if (options.NoSoftKey)
    y = headerBarHeight + 32;
  else
    y = screenHeight - coverHeight - controlBarColumnHeight;
  // A cover taller than the space left starts at the screen's top edge: 320 - 480 - 100 = -260
  // becomes 0.
  return std::max(y, 0);
}

void LayoutFor(LayoutMetrics& m, const LayoutSizes& s, const LayoutOptions& options, int32_t drawAngle) {
  // Only a change between portrait (0, or 2 at 180 degrees) and landscape (1, 4) swaps.
  if (IsLandscapeAngle(drawAngle) != IsLandscapeAngle(m.LayoutAngle)) std::swap(m.ScreenWidth, m.ScreenHeight);
  // Stored only after the comparison above; the next call relies on it to know which way round the
  // screen sizes stand.
  m.LayoutAngle = drawAngle;

  const int32_t w = m.ScreenWidth;
  const int32_t h = m.ScreenHeight;
  const int32_t bw = s.MenuButtonWidth;
  const int32_t bh = s.MenuButtonImage.height;

  // ControlBarHeight is read here, not computed, so it must be set before the relayout.
  m.ControlBarTop = h - m.ControlBarHeight;
  m.MenuButtonTop = m.ControlBarTop + 12;
  m.MenuLeftButtonX = 20;
  m.MenuMiddleButtonX = (w - bw) >> 1;
  m.MenuRightButtonX = w - bw - 20;
  m.QuitOkButtonX = 60;
  m.QuitCancelButtonX = w - bw - 60;

  // The button's left edge plus half the room beside the label: w = 480, a 100 wide button and a
  // 60 wide label give 190 + 20 = 210.
  m.NowPlayingLabelX = ((w - bw) >> 1) + ((bw - s.NowPlayingLabelText.width) >> 1);
  m.NowPlayingLabelY = m.MenuButtonTop + ((bh - s.NowPlayingLabelText.height) >> 1);
  m.QuitLabelX = w - bw + ((bw - s.QuitLabelText.width) >> 1) - 20;
  m.QuitLabelY = m.MenuButtonTop + ((bh - s.QuitLabelText.height) >> 1);
  m.OkLabelX = ((bw - s.OkLabelText.width) >> 1) + 60;
  m.OkLabelY = m.MenuButtonTop + ((bh - s.OkLabelText.height) >> 1);
  m.CancelLabelX = w - bw + ((bw - s.CancelLabelText.width) >> 1) - 60;
  m.CancelLabelY = m.MenuButtonTop + ((bh - s.CancelLabelText.height) >> 1);

  m.PlayButtonX = (w - s.PlayImage.width) / 2;
  // W - 2.5 x width and 1.5 x width, truncated toward zero, in integers.
  m.ForwardButtonX = (2 * w - 5 * s.ForwardImage.width) / 2;
  // With equal picture widths the two buttons mirror each other: 50 on a width of 480 gives 75
  // here and 355 for forward, which ends 75 from the right edge.
  m.BackwardButtonX = (3 * s.BackwardImage.width) / 2;

  m.VolumeBarX = Centred(w, s.BarOnImage.width);
  m.VolumeBarY = m.ControlBarTop + 72;
  // The knob is centred on the bar's height, so a taller knob starts above it: a bar of 10 and a
  // knob of 30 give an offset of -10.
  m.VolumeKnobY = m.ControlBarTop + ((s.BarOnImage.height - s.BarKnobImage.height) >> 1) + 72;
  m.SeekBarX = Centred(w, s.SmallBarOnImage.width);
  m.ElapsedTextX = m.SeekBarX - s.ElapsedText.width - 12;
  m.RemainingTextX = m.SeekBarX + s.SmallBarOnImage.width + 12;
  m.RepeatIconX = 0;
  m.ShuffleIconX = 2 + w - s.ShuffleIconWidth;

  m.CoverX = Centred(w, s.Cover.width);
  m.TitleTextX = Centred(w, s.TitleText.width);
  m.TitleLineTextX = Centred(w, s.TitleLineText.width);
  m.AlbumTextX = Centred(w, s.AlbumText.width);
  m.ArtistTextX = Centred(w, s.ArtistText.width);
  m.TrackCountTextX = Centred(w, s.TrackCountText.width);
  m.FlowTitleTextX = Centred(w, s.FlowTitleText.width);
  m.FlowArtistTextX = Centred(w, s.FlowArtistText.width);

  m.FlowPlayButtonX = 12;
  m.FlowButtonsY = h - s.FlowPlayImage.height - 12;
  m.FlowInfoButtonX = w - s.FlowInfoImage.width - 12;
  m.CreditsY = h - 26;

  m.StatusBarCentreX = w >> 1;
  m.StatusBarRightX = w - 12;
  m.BatteryGaugeX = w - 36;
  m.BatteryFrameX = w - 42;

  m.CoverTop = CoverTopFor(options, h, s.Cover.height, s.HeaderBarColumn.height, s.ControlBarColumn.height);
  m.ReflectionTop = m.CoverTop + s.Cover.height;
}
