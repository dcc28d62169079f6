// The messages of the MPRIS remote besides the command ids: raise the window,
// seek to a position.
#include <algorithm>
#include <climits>

#include "app/app_state.h"
#include "app/dispatch_targets.h"
#include "app/main_window.h"
#include "playback/mpris_bridge.h"
#include "playback/playback_state.h"
#include "core/settings.h"
#include "library/path_list.h"
#include "library/scan.h"
#include "platform/text.h"
#include "platform/files.h"
#include "playback/transport.h"
#include "views/album_flow.h"
#include "views/track_panel.h"
#include "views/now_playing_cover.h"
#include "views/now_playing_texts.h"
#include "views/view_state.h"

namespace {

// Like a seek-bar release: the position moves at once, the player follows.
void SeekTo(plat::LPARAM seconds) {
  PlaybackState& playback = Playback();
  if (!playback.TrackLoaded) return;
  const int64_t last = playback.TrackDuration > 0 ? playback.TrackDuration : INT32_MAX;
  const auto target = static_cast<int32_t>(std::clamp<int64_t>(seconds, 0, last));
  playback.SeekTarget = target;
  playback.PlaybackPosition = target;
  playback.PendingSeek = true;
  Dispatch().ApplyPendingSeek();
  UpdateTimeTexts(target);
  MprisPositionJumped();
}

// OpenUri: a track of the library starts playing as if it had been tapped in the
// list of all tracks; any other file is left alone.
void OpenLibraryTrack(const std::string& hostPath) {
  std::u16string device;
  if (hostPath.empty() || !plat::HostToDevice(hostPath, &device) || device.size() >= kSettingsPathChars) return;
  if (!LibraryHoldsTrack(device)) return;
  // The queue is filled from the library with the cursor on the track, as at a
  // resume (the track-change save writes the setting again right after).
  Settings& settings = AppSettings();
  std::copy(device.begin(), device.end(), settings.LastMusic);
  settings.LastMusic[device.size()] = 0;
  const std::u16string track = QueueResume();
  if (track.empty()) return;
  BuildAlbumFlow();
  PlayTrack(track.c_str(), 0, false);
  LoadTrackCover(track);
  TakeResumedCursor();
  ShowFolderTrackList(false);
  Views().ViewMode = NowPlayingView;
}

}  // namespace

void OnMprisMessage(uint32_t message, plat::LPARAM lParam) {
  switch (message) {
    case MprisRaiseMessage:
      plat::SetForegroundWindow(App().MainWindow | 1);
      break;
    case MprisSeekMessage:
      SeekTo(lParam);
      break;
    case MprisRefreshMessage:
      MprisRefresh();
      break;
    case MprisOpenMessage:
      OpenLibraryTrack(MprisTakeOpenedFile());
      break;
    default:
      break;
  }
}
