// The play queue: every track under the library root, grouped by folder, with
// the cursor on the current track.
#pragma once
#include <string>

#include "library/scan.h"

struct PlayQueueState {
  TrackList PlayQueue;                // a copy of the library's track list
  TrackNode* QueueCursor = nullptr;   // the current track; null before any was started
  int QueueIndex = 0;                 // position of QueueCursor in PlayQueue
  int QueueLength = 0;
  std::u16string QueueSourceFolder;   // the library root the queue was last built from
};
PlayQueueState& Queue();
void ResetPlayQueue();

// Path of the entry under the cursor; an empty text when there is no entry.
std::u16string QueueCursorPath();
// Position of the cursor in the queue (QueueIndex; 0 until the queue has been built).
int CurrentQueueIndex();

// Empties the queue (the cursor goes with it) and appends {path, 0} for every
// track of the library's track list.
void FillQueueFromLibrary();
// The entry at a position, or null.
TrackNode* QueueEntryAt(int index);
// Moves the cursor by delta entries, stopping at either end of the queue;
// QueueIndex follows. Returns the entries actually moved (signed).
int MoveQueueCursor(int delta);
// Puts the cursor on entry index (which must exist); QueueIndex = index.
void SetQueueCursor(int index);
// Moves QueueCursor back to the first track of the current folder; TrackIndex = 0.
void RewindToAlbumStart();
// The queue entry of the track at path: the cursor walks backward or forward
// from the current entry, wrapping around, at most once around the queue. False
// (the cursor unchanged) when the track is not in the queue (its folder changed
// on disk since the queue was built).
bool WalkQueueTo(const std::u16string& path, bool backward);
