// The info panel under the finger: the pressed row, and a tapped row playing its
// track (moving the play queue to it) or a tap beside the rows flipping back.
#include <cstdlib>

#include "core/log.h"
#include "gfx/program_screen.h"
#include "gfx/skin.h"
#include "library/cover_art.h"
#include "library/scan.h"
#include "platform/text.h"
#include "playback/play_queue.h"
#include "playback/playback_state.h"
#include "playback/transport.h"
#include "views/flow_panel.h"
#include "views/flow_state.h"
#include "views/kinetic.h"
#include "views/track_panel.h"
#include "views/view_state.h"

namespace {

// The queue entry of the track at path: the cursor walks backward or forward
// from the current entry, wrapping around, at most once around the queue. False
// (the cursor unchanged) when the track is not in the queue (its folder changed
// on disk since the queue was built).
bool WalkQueueTo(const std::u16string& path, bool backward) {
  PlayQueueState& q = Queue();
  TrackNode* node = q.QueueCursor;
  int index = q.QueueIndex;
  if (!node) return false;
  for (int steps = 0; steps < q.QueueLength; ++steps) {
    if (plat::EqualsNoCase(node->entry.path, path)) {
      SetQueueCursor(index);
      return true;
    }
    if (backward) {
      node = node->prev ? node->prev : q.PlayQueue.tail;
      index = node == q.PlayQueue.tail ? q.QueueLength - 1 : index - 1;
    } else {
      node = node->next ? node->next : q.PlayQueue.head;
      index = node == q.PlayQueue.head ? 0 : index + 1;
    }
    if (!node) return false;
  }
  return false;
}

// Plays the track of a panel row: the playing album's rows move the cursor
// within the folder, another album's rows walk the queue to the track.
void PlayRow(int32_t row) {
  LibraryState& lib = Library();
  AlbumFlowState& f = AlbumFlow();
  const std::u16string* path = PathAt(lib.AlbumTrackList, row);
  if (!path) return;
  const std::u16string track = *path;
  const bool sameAlbum = f.FlowPosition == f.PlayingFlowPosition;
  if (sameAlbum && lib.TrackIndex >= 0) {
    const int moved = MoveQueueCursor(row - lib.TrackIndex);
    lib.TrackIndex += moved;
  } else if (!WalkQueueTo(track, f.FlowPosition < f.PlayingFlowPosition)) {
    LogDebug(u"not queued %s", track.c_str());
    return;
  }
  PlaybackState& playback = Playback();
  playback.PendingSeek = false;
  playback.PlaybackPaused = 0;
  PlayCurrent();
  if (!sameAlbum) {
    LoadTrackCover(track);
    ShowFolderTrackList(false);
  }
  f.PlayingFlowPosition = f.FlowPosition;
}

}  // namespace

bool FlowPanelTouchDown(int32_t x, int32_t y) {
  BeginDrag(x, y, true);
  if (y < FlowPanelTop() + 2 * RowHeightOf(Screen().layout)) return true;
  const int32_t row = FlowPanelRowAt(y);
  if (row < Library().AlbumTrackCount) Kinetic().FlowPanelRowHighlight = {true, FlowPanelRowRect(row)};
  return false;
}

bool FlowPanelTap(int32_t x, int32_t y) {
  const ViewState& v = Views();
  const KineticState& k = Kinetic();
  const int32_t r = RowHeightOf(Screen().layout);
  if (k.FlowPanelRowHighlight.on) {
    if (y < FlowPanelTop()) return true;
    const int32_t row = FlowPanelRowAt(y);
    if (row >= 0 && row < Library().AlbumTrackCount) PlayRow(row);
  }
  if (v.FlowPanelShown) {
    const int32_t px = FlowPanelX(), top = FlowPanelTop();
    const Rect rows{px, top + 2 * r, Screen().layout.ScreenWidth - px, top + Skin().FlowInfoPanel.height};
    if (rows.Holds(k.downX, k.downY) || rows.Holds(x, y)) return true;
    CloseFlowPanel();
    return true;
  }
  return k.FlowPanelRowHighlight.on;
}
