// The hooks of the lower layers, filled with the functions of the layers above
// them: the one place where a lower layer's event reaches a higher one.
#include "app/app_state.h"
#include "app/dispatch_targets.h"
#include "device/power.h"
#include "app/view_table.h"
#include "library/library_hooks.h"
#include "device/power.h"
#include "playback/remote_bridge.h"
#include "playback/transport_hooks.h"
#include "views/album_flow.h"
#include "views/kinetic.h"
#include "views/list_screen.h"
#include "views/list_views.h"
#include "views/now_playing.h"
#include "views/track_panel.h"
#include "views/view_state.h"

namespace {

// The folder of the playing track was listed: the track panel and the position text.
void ApplyFolderTrackList(const FolderPanelLayout& layout) {
  TrackPanelInvalidate();
  TrackPanelSetScroll(0, layout.lowestOffset, layout.overscrollDown, layout.overscrollUp);
  TrackCountTextRender(layout.countText.c_str());
  TrackPanelRefreshIfShown();
}

void ShowNowPlayingView() { Views().ViewMode = NowPlayingView; }

// A tapped track: the track list slides out with its row highlight and the
// now-playing view comes in with its controls hidden, showing the cover.
void SlideTappedTrackToNowPlaying() {
  Views().ControlsShown = false;
  Views().ControlsFade = 0;
  Views().TrackPanelShown = false;
  SlideTrackListToNowPlaying(true);
}

bool TimeTextsShown() { return Views().ControlsShown && !Views().SeekDragging; }

}  // namespace

void InstallProgramHooks() {
  Dispatch() = ProgramDispatchTargets();
  ViewTable() = ProgramViewTable();
  OnLibrary() = {};
  OnLibrary().browseListRebuilt = InvalidateRowTextCacheForBrowseList;
  // The track list's title is left for the view that owns it.
  OnRemoteBridge() = {};
  OnRemoteBridge().playerAppMinimised = BacklightWakeCheck;
  OnTransport() = {};
  OnTransport().followPlayingAlbum = FollowPlayingAlbum;
  OnTransport().rebuildAlbumFlow = BuildAlbumFlow;
  OnTransport().stopFling = StopFling;
  OnTransport().slideToNowPlaying = SlideTappedTrackToNowPlaying;
  OnTransport().folderListed = ApplyFolderTrackList;
  OnTransport().trackTextsChanged = LayoutHeader;
  OnTransport().showNowPlaying = ShowNowPlayingView;
  OnTransport().timeTextsShown = TimeTextsShown;
  OnTransportEvents().playStateChanged.Subscribe(KeepAwakeOnPlayState);
}
