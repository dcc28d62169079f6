// The messages of the MPRIS remote besides the command ids: raise the window,
// seek to a position.
#include <algorithm>
#include <climits>

#include "app/app_state.h"
#include "app/dispatch_targets.h"
#include "app/main_window.h"
#include "playback/mpris_bridge.h"
#include "playback/playback_state.h"
#include "views/now_playing_texts.h"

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
    default:
      break;
  }
}
