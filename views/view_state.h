// Which screen is shown, and the state of the now-playing view and of the album
// flow that the keys, the finger tracker and the list screens look at.
#pragma once
#include <cstdint>
#include <vector>

#include "gfx/rect.h"
#include "library/album_cache_files.h"

enum : uint8_t { FolderView = 0, TrackListView = 1, NowPlayingView = 2, AlbumFlowView = 3 };

// A pressed row: the flag and its rectangle.
struct HighlightBox {
  bool on = false;
  Rect rect;
};

// The previous tap of a double tap (views/kinetic.h).
struct TapMemory {
  uint32_t tick = 0;
  int32_t x = 0, y = 0;
};

// The now-playing view's held buttons (the track-panel row is PressedRowBox).
struct NowPlayingPresses {
  bool back = false;
  bool trackPanelButton = false;
  bool play = false;
  bool forward = false;
  bool backward = false;
  bool repeat = false;
  bool shuffle = false;
};

struct ViewState {
  uint8_t ViewMode = TrackListView;

  // The now-playing view.
  bool ControlsShown = false;    // the now-playing controls band is requested
  uint8_t ControlsFade = 0;      // its opacity, 0..30: +5 a frame while requested, -5 otherwise
  bool HeaderPanelShown = true;  // header band and control bar requested (not in the album flow)
  uint8_t HeaderPanelFade = 0;   // their opacity, 0..32: +8 a frame while requested, -8 otherwise
  bool TrackPanelShown = false;  // the now-playing track panel is shown
  bool TrackPanelValid = false;  // the track panel is rendered for the current folder
  bool SeekDragging = false;     // a seek by keys or by the seek knob is running
  bool VolumeDragging = false;   // the volume knob is held
  int32_t SeekKnobX = 0;
  int32_t VolumeKnobX = 0;
  int32_t LastSeekDragX = 0;  // seek bar offset of the previous seek drag step (-1: none yet)
  HighlightBox PressedRowBox;  // the pressed track-panel row
  NowPlayingPresses pressed;
  TapMemory LastHeaderTap;  // the previous tap on the now-playing header, for the double tap

  // The track panel's scrolling: its offset (0 at the top, negative scrolled
  // down), its lowest resting offset (0 when the folder fits), the limits while
  // dragging or bouncing, and the bounce flag.
  int32_t TrackPanelScroll = 0;
  int32_t TrackPanelMinOffset = 0;
  int32_t TrackPanelScrollLow = 0;
  int32_t TrackPanelScrollHigh = 0;
  bool TrackPanelBounce = false;
  // The rows of the panel's folder, and the panel rows [TrackPanelFirstRow,
  // TrackPanelEndRow) that TrackPanel holds (only those near the screen are drawn).
  std::vector<TrackListRow> TrackPanelRows;
  int32_t TrackPanelFirstRow = 0;
  int32_t TrackPanelEndRow = 0;

  // The album flow: the centre album's index, its held buttons, and the info
  // panel with its scrolling (offset, lowest resting offset, limits, bounce).
  int32_t FlowCentre = 0;
  bool FlowPlayPressed = false;
  bool FlowInfoPressed = false;
  bool FlowPanelShown = false;
  int32_t FlowPanelOffset = 0;
  int32_t FlowPanelBase = 0;
  int32_t FlowPanelMinOffset = 0;
  int32_t FlowPanelMaxOffset = 0;
  bool FlowPanelBounce = false;
};

ViewState& Views();
void ResetViewState();
