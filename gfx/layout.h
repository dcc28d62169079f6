// The layout metrics: where everything stands on the screen. Nothing here is
// stored anywhere; every value is computed from the screen size, a few constants
// and the sizes of the loaded skin pictures and rendered texts, once at start-up
// and again whenever the program turns between portrait and landscape. A skin is
// changed by replacing its pictures, and the layout follows their sizes.
//
// The computations are plain functions over LayoutMetrics and a LayoutSizes
// record of picture and text sizes; the program-wide versions (which read the
// skin Surfaces and the settings) are in gfx/program_skin.h.
#pragma once
#include <cstdint>

// The fixed values of the layout.
constexpr int32_t DefaultControlBarHeight = 100;
constexpr int32_t TallControlBarHeight = 120;  // AlbumLayout 2
constexpr int32_t SmallCoverEdge = 66;
constexpr int32_t UiTextHeight = 26;
constexpr int32_t UiBoldTextHeight = 30;
constexpr int32_t ListRowHeight = 56;
constexpr int32_t ListTextHeight = 28;
constexpr int32_t RightMargin = 2;
constexpr int32_t MenuBarHeight = 160;  // height of the menu bar's gradient column
// The places the views share between their drawing and their touch.
constexpr int32_t StatusBarHeight = 32;      // the status bar across the top; the views' bands start below it
constexpr int32_t MinimiseCornerWidth = 60;  // the status bar's right end minimises the window
constexpr int32_t TrackPanelGap = 64;        // the now-playing track panel's first row: header height + 64 at offset 0
constexpr int32_t NowPlayingHeaderBand = 100;  // the now-playing header's touch band, also the middle's margins

// Program-wide layout values, named as the views use them (int32 pixels).
struct LayoutMetrics {
  // Start-up metrics.
  int32_t ScreenWidth;
  int32_t ScreenHeight;
  int32_t ControlBarHeight;
  int32_t CoverSize;
  int32_t SmallCoverSize;
  int32_t TextHeight;
  int32_t BoldTextHeight;
  int32_t RowHeight;
  int32_t ListTextHeight;
  int32_t RightMargin;
  int32_t FlowCoverSize;
  int32_t FlowSlotWidth;
  int32_t FlowBaseline;
  int32_t SwipeZoneLeft;
  int32_t SwipeZoneRight;
  int32_t FlowSwipeZoneLeft;
  int32_t FlowSwipeZoneRight;
  int32_t ListCapacity;  // row texts the track list keeps rendered

  // The drawing angle of the last relayout (0, 1 = 90 degrees, 4 = 270 degrees).
  int32_t LayoutAngle;

  // Positions of the relayout.
  int32_t ControlBarTop;
  int32_t MenuButtonTop;
  int32_t MenuLeftButtonX;
  int32_t MenuMiddleButtonX;
  int32_t MenuRightButtonX;
  int32_t QuitOkButtonX;
  int32_t QuitCancelButtonX;
  int32_t NowPlayingLabelX, NowPlayingLabelY;
  int32_t QuitLabelX, QuitLabelY;
  int32_t OkLabelX, OkLabelY;
  int32_t CancelLabelX, CancelLabelY;
  int32_t PlayButtonX;
  int32_t ForwardButtonX;
  int32_t BackwardButtonX;
  int32_t VolumeBarX, VolumeBarY;
  int32_t VolumeKnobY;
  int32_t SeekBarX;
  int32_t ElapsedTextX;
  int32_t RemainingTextX;
  int32_t RepeatIconX;
  int32_t ShuffleIconX;
  int32_t CoverX;
  int32_t CoverTop;
  int32_t ReflectionTop;
  int32_t TitleTextX, TitleLineTextX, AlbumTextX, ArtistTextX, TrackCountTextX;
  int32_t FlowTitleTextX, FlowArtistTextX;
  int32_t FlowPlayButtonX, FlowButtonsY;
  int32_t FlowInfoButtonX;
  int32_t CreditsY;
  // The now-playing header's band positions, set with the header bar's column by
  // the now-playing view: the seek bar, its knob, and the repeat and shuffle icons.
  int32_t SeekBarY;
  int32_t SeekKnobY;
  int32_t RepeatIconY;
  // The status bar's anchors: the clock's centre, the right margin, the battery
  // gauge and the battery frame.
  int32_t StatusBarCentreX;
  int32_t StatusBarRightX;
  int32_t BatteryGaugeX;
  int32_t BatteryFrameX;
};

// The size of one picture or text as the layout sees it (0 x 0 when empty).
struct PictureSize {
  int32_t width;
  int32_t height;
};

// Everything the relayout reads from the skin and the rendered texts.
struct LayoutSizes {
  PictureSize MenuButtonImage;
  int32_t MenuButtonWidth;  // one of its three frames
  PictureSize NowPlayingLabelText, QuitLabelText, OkLabelText, CancelLabelText;
  PictureSize PlayImage, ForwardImage, BackwardImage;
  PictureSize BarOnImage, BarKnobImage, SmallBarOnImage;
  PictureSize ElapsedText;
  int32_t ShuffleIconWidth;
  PictureSize Cover;  // the cover the now-playing view shows
  PictureSize TitleText, TitleLineText, AlbumText, ArtistText, TrackCountText;
  PictureSize FlowTitleText, FlowArtistText;
  PictureSize FlowPlayImage, FlowInfoImage;
  PictureSize HeaderBarColumn, ControlBarColumn;
};

// The layout options of the now-playing screen (settings of the same names).
struct LayoutOptions {
  uint8_t AlbumLayout;
  uint8_t NoSoftKey;
};

// All fields 0.
void LayoutMetricsInit(LayoutMetrics& m);

// The row height of the lists and panels: the layout's, or the list's default
// before the first layout.
constexpr int32_t RowHeightOf(const LayoutMetrics& m) { return m.RowHeight > 0 ? m.RowHeight : ListRowHeight; }

// The control bar is 120 pixels high for AlbumLayout 2, else 100.
int32_t ControlBarHeightFor(uint8_t albumLayout);

// The start-up metrics from m.ScreenWidth and m.ScreenHeight. On a square screen
// fullScreenAlbum is cleared (in memory only). The list capacity is in
// m.ListCapacity. FlowCoverSize never goes below 0: a cover square of less than
// 156 pixels (240 x 320 without FullScreenAlbum) leaves no room for album-flow
// covers, and their edge is a box size for the decoder.
void StartupMetricsFor(LayoutMetrics& m, uint8_t& fullScreenAlbum);

// The now-playing cover's top edge for the cover height given.
int32_t CoverTopFor(const LayoutOptions& options, int32_t screenHeight, int32_t coverHeight,
                        int32_t headerBarHeight, int32_t controlBarColumnHeight);

// Recomputes every position for drawAngle: first swaps ScreenWidth and
// ScreenHeight when the angle changed between portrait and landscape (not
// between the two landscape angles), then places everything.
void LayoutFor(LayoutMetrics& m, const LayoutSizes& sizes, const LayoutOptions& options, int32_t drawAngle);
