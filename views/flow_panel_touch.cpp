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

constexpr int32_t PanelTop = 32;
constexpr int32_t RowsGap = 20;  // the rows' hit areas start 20 pixels below the header's two rows

int32_t RowHeight() {
  const int32_t r = Screen().layout.RowHeight;
  return r > 0 ? r : ListRowHeight;
}

int32_t PanelX() { return (Screen().layout.ScreenWidth - Skin().FlowInfoPanel.width) / 2; }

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
  const ViewState& v = Views();
  const int32_t r = RowHeight();
  BeginDrag(x, y, true);
  if (y < v.FlowPanelOffset + 2 * r + PanelTop) return true;
  const int32_t row = (y - v.FlowPanelOffset - 2 * r - RowsGap) / r;
  if (row < Library().AlbumTrackCount) {
    const int32_t left = PanelX(), top = v.FlowPanelOffset + r * (row + 2) + RowsGap;
    Kinetic().FlowPanelRowHighlight = {true, left, top, left + Skin().FlowInfoPanel.width, top + r};
  }
  return false;
}

bool FlowPanelTap(int32_t x, int32_t y) {
  const ViewState& v = Views();
  const KineticState& k = Kinetic();
  const int32_t r = RowHeight();
  if (k.FlowPanelRowHighlight.on) {
    if (y < v.FlowPanelOffset + PanelTop) return true;
    const int32_t row = (y - 2 * r - v.FlowPanelOffset - RowsGap) / r;
    if (row >= 0 && row < Library().AlbumTrackCount) PlayRow(row);
  }
  if (v.FlowPanelShown) {
    const int32_t px = PanelX(), width = Screen().layout.ScreenWidth;
    const int32_t top = v.FlowPanelOffset + 2 * r + PanelTop;
    const int32_t bottom = v.FlowPanelOffset + Skin().FlowInfoPanel.height + PanelTop;
    auto inRows = [&](int32_t px2, int32_t py) { return px2 >= px && px2 < width - px && py >= top && py < bottom; };
    if (inRows(k.downX, k.downY) || inRows(x, y)) return true;
    CloseFlowPanel();
    return true;
  }
  return k.FlowPanelRowHighlight.on;
}
