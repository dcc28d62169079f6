// Which screen is shown, and the now-playing flags the keys look at.
#pragma once
#include <cstdint>
#include <string>

enum : uint8_t { FolderView = 0, TrackListView = 1, NowPlayingView = 2, AlbumFlowView = 3 };

struct ViewState {
  uint8_t ViewMode = TrackListView;
  bool ControlsShown = false;    // the now-playing controls band is requested
  bool TrackPanelShown = false;  // the now-playing track panel is shown
  bool SeekDragging = false;     // a seek by keys or by the seek knob is running
  std::u16string ReturnFolder = u"\\";  // where the folder view returns to
};

ViewState& Views();
void ResetViewState();
