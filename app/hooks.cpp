// The hooks of the lower layers, filled with the functions of the layers above
// them: the one place where a lower layer's event reaches a higher one.
#include "app/app_state.h"
#include "app/dispatch_targets.h"
#include "app/track_start.h"
#include "app/view_table.h"
#include "device/power.h"
#include "library/library_hooks.h"
#include "playback/remote_bridge.h"
#include "playback/transport_events.h"
#include "views/list_screen.h"
#include "views/now_playing_texts.h"
#include "views/play_taps.h"

void InstallProgramHooks() {
  Dispatch() = ProgramDispatchTargets();
  ViewTable() = ProgramViewTable();
  OnLibrary() = {};
  OnLibrary().browseListRebuilt = InvalidateRowTextCacheForBrowseList;
  OnRemoteBridge() = {};
  OnRemoteBridge().playerAppMinimised = BacklightWakeCheck;
  // The now-playing texts follow the transport before any other listener hears it.
  TransportEvents& transport = OnTransportEvents();
  transport.trackStarted.Subscribe(ShowStartedTrack);
  transport.trackInfoChanged.Subscribe(ShowPlayerTrackInfo);
  transport.positionChanged.Subscribe(ShowPlayPosition);
  transport.playStateChanged.Subscribe(KeepAwakeOnPlayState);
  // The taps that start a track run their sequences here.
  OnPlayTaps() = {};
  // The forward and backward buttons run through the action table, as the keys do.
  OnPlayTaps().forwardTapped = [] { Dispatch().ShuffleAwareNext(); };
  OnPlayTaps().backwardTapped = [] { Dispatch().PreviousTrack(); };
  OnPlayTaps().folderRowTapped = PlayFolderRow;
  OnPlayTaps().albumRowTapped = PlayAlbumRow;
}
