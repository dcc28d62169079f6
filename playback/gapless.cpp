#include "playback/gapless.h"

#include "core/settings.h"
#include "library/scan.h"
#include "platform/media.h"
#include "playback/play_queue.h"
#include "playback/playback_state.h"
#include "playback/player_host.h"

namespace {

// The first track of the playing folder: TrackIndex entries before the cursor.
const TrackNode* FolderStart(const TrackNode* cursor) {
  for (int i = Library().TrackIndex; i > 0 && cursor->prev; --i) cursor = cursor->prev;
  return cursor;
}

}  // namespace

std::u16string GaplessSuccessor() {
  const PlayQueueState& q = Queue();
  const Settings& settings = AppSettings();
  const PlaybackState& playback = Playback();
  // The end of a track leads to the next one only on the newer event variant.
  if (!q.QueueCursor || !playback.TrackLoaded || playback.OsMinorVersion < 2) return u"";
  if (settings.PlayShuffle || settings.RepeatAlbum == RepeatTrack) return u"";
  const TrackNode* cursor = q.QueueCursor;
  if (!cursor->next || q.QueueIndex >= q.QueueLength - 1) {
    if (settings.RepeatAlbum == RepeatFolder) return FolderStart(cursor)->entry.path.str();
    return q.PlayQueue.head ? q.PlayQueue.head->entry.path.str() : u"";
  }
  const bool leavesFolder = Library().TrackIndex + 1 == Library().FolderTrackCount;
  if (leavesFolder && settings.RepeatAlbum == RepeatFolder) return FolderStart(cursor)->entry.path.str();
  return cursor->next->entry.path.str();
}

void OfferGaplessSuccessor() {
  plat::MediaControl* player = PlayerHost().player;
  if (player) plat::MediaPutNextUrl(player, GaplessSuccessor().c_str());
}
