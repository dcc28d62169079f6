#include "app/track_start.h"

#include <string>

#include "core/log.h"
#include "core/settings.h"
#include "gfx/program_screen.h"
#include "library/scan.h"
#include "playback/play_queue.h"
#include "playback/playback_state.h"
#include "playback/transport.h"
#include "views/album_flow.h"
#include "views/flow_state.h"
#include "views/kinetic.h"
#include "views/list_views.h"
#include "views/now_playing_cover.h"
#include "views/now_playing_texts.h"
#include "views/track_panel.h"
#include "views/view_state.h"

namespace {

// With embedded pictures each track may carry its own cover.
void CoverIfEmbedded() {
  if (AppSettings().AlwaysLoadEmbedAlbumPic) LoadTrackCover(QueueCursorPath());
}

// The views follow the playing track after a step of the transport; the glide of
// the last flick ends after every step that had a track to move from.
void Follow(TrackChange change) {
  switch (change) {
    case TrackChange::None:
      return;
    case TrackChange::Restarted:
      UpdateTimeTexts(0);
      break;
    case TrackChange::SameFolder:
      CoverIfEmbedded();
      break;
    case TrackChange::OtherFolder:
      LoadTrackCover(QueueCursorPath());
      ShowFolderTrackList(false);
      FollowPlayingAlbum();
      break;
  }
  StopFling();
}

// A tapped track: the track list slides out with its row highlight and the
// now-playing view comes in with its controls hidden, showing the cover.
void SlideToNowPlaying() {
  ViewState& v = Views();
  v.ControlsShown = false;
  v.ControlsFade = 0;
  v.TrackPanelShown = false;
  SlideTrackListToNowPlaying(true);
}

}  // namespace

void NextTrack() { Follow(StepNext()); }
void PreviousTrack() { Follow(StepPrevious()); }
void RandomTrack() { Follow(StepRandom()); }

void NextAlbum() {
  if (!TrackStarted()) return;
  StepToFolderEnd();
  NextTrack();
}

void PreviousAlbum() {
  if (!TrackStarted()) return;
  const LayoutMetrics& m = Screen().layout;
  ApplyFolderTrackList(StepToPreviousFolder(m.ScreenHeight, m.RowHeight));
  PlayCurrent();
  LoadTrackCover(QueueCursorPath());
  FollowPlayingAlbum();
  StopFling();
}

void ShuffleAwareNext() {
  Playback().PendingSeek = false;
  if (AppSettings().PlayShuffle) {
    RandomTrack();
  } else {
    NextTrack();
  }
}

void StartFromBrowseList(int row) {
  if (QueueBrowseList()) BuildAlbumFlow();
  if (!TakeBrowseListRow(row)) return;
  PlayCurrent();
  LoadTrackCover(QueueCursorPath());
  LogDebug(u"loaded album");
  SlideToNowPlaying();
  ShowFolderTrackList(false);
  LogDebug(u"loaded album list");
  Views().ViewMode = NowPlayingView;
}

void PlayFolderRow(int32_t row) {
  TakeFolderRow(row);
  PlayCurrent();
  CoverIfEmbedded();
}

void PlayAlbumRow(int32_t row) {
  AlbumFlowState& f = AlbumFlow();
  const SharedPath* path = PathAt(Library().AlbumTrackList, row);
  if (!path) return;
  const std::u16string track = *path;
  const bool playingAlbum = f.FlowPosition == f.PlayingFlowPosition;
  if (!TakeAlbumRow(row, track, playingAlbum, f.FlowPosition < f.PlayingFlowPosition)) return;
  PlayCurrent();
  if (!playingAlbum) {
    LoadTrackCover(track);
    ShowFolderTrackList(false);
  }
  f.PlayingFlowPosition = f.FlowPosition;
}

void ResumeLastTrack() {
  const std::u16string last = QueueResume();
  if (last.empty()) return;
  BuildAlbumFlow();
  PlayTrack(last.c_str(), Playback().SeekTarget, AppSettings().LastPaused != 0);
  LoadTrackCover(last);
  Views().ViewMode = NowPlayingView;
  TakeResumedCursor();
  ShowFolderTrackList(false);
}
