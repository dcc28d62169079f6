/*
 * Keeps the process-wide queue as a linked track list with a cursor node and its index, which must
 * change together. FillQueueFromLibrary rebuilds the list and clears the cursor but leaves
 * QueueIndex and QueueLength to its caller. MoveQueueCursor steps and stops at the ends, while
 * WalkQueueTo searches by path and wraps around.
 */
#include "playback/play_queue.h"

#include "platform/text.h"

PlayQueueState& Queue() {
  static PlayQueueState* state = new PlayQueueState;
  return *state;
}

void ResetPlayQueue() {
  PlayQueueState& q = Queue();
  EmptyTrackList(q.PlayQueue);
  q.QueueCursor = nullptr;
  q.QueueIndex = 0;
  q.QueueLength = 0;
  q.QueueSourceFolder.clear();
}

std::u16string QueueCursorPath() {
  const TrackNode* cursor = Queue().QueueCursor;
  return cursor ? cursor->entry.path.str() : std::u16string();
}

int CurrentQueueIndex() { return Queue().QueueIndex; }

void FillQueueFromLibrary() {
  PlayQueueState& q = Queue();
  EmptyTrackList(q.PlayQueue);
  // The cursor pointed into the list just emptied, so it must not survive it.
  q.QueueCursor = nullptr;
  for (const PathNode* node = Library().LibraryTrackList.head; node; node = node->next)
    AppendTrack(q.PlayQueue, TrackEntry{node->path, 0});
}

TrackNode* QueueEntryAt(int index) {
  if (index < 0) return nullptr;
  TrackNode* node = Queue().PlayQueue.head;
  for (int i = 0; node && i < index; ++i) node = node->next;
  return node;
}

int MoveQueueCursor(int delta) {
  PlayQueueState& q = Queue();
  if (!q.QueueCursor) return 0;
  int moved = 0;
  while (delta > 0 && q.QueueCursor->next) {
    q.QueueCursor = q.QueueCursor->next;
    --delta;
    ++moved;
  }
  while (delta < 0 && q.QueueCursor->prev) {
    q.QueueCursor = q.QueueCursor->prev;
    ++delta;
    --moved;
  }
  // With the cursor on index 2 of 5 entries, a delta of 4 moves only 2, leaving QueueIndex at 4.
  q.QueueIndex += moved;
  return moved;
}

void SetQueueCursor(int index) {
  PlayQueueState& q = Queue();
  q.QueueCursor = QueueEntryAt(index);
  q.QueueIndex = index;
}

void RewindToAlbumStart() {
  LibraryState& lib = Library();
  // TrackIndex counts the folder's tracks before the cursor, so 3 means three steps back.
  if (lib.TrackIndex > 0) MoveQueueCursor(-lib.TrackIndex);
  lib.TrackIndex = 0;
}

bool WalkQueueTo(const std::u16string& path, bool backward) {
  PlayQueueState& q = Queue();
  TrackNode* node = q.QueueCursor;
  int index = q.QueueIndex;
  if (!node) return false;
  for (int steps = 0; steps < q.QueueLength; ++steps) {
    if (node->entry.path.EqualsNoCase(path)) {
      SetQueueCursor(index);
      return true;
    }
    if (backward) {
      node = node->prev ? node->prev : q.PlayQueue.tail;
      // Stepping back from the head wraps to the tail: with 5 entries, index 0 becomes 4.
      index = node == q.PlayQueue.tail ? q.QueueLength - 1 : index - 1;
    } else {
      node = node->next ? node->next : q.PlayQueue.head;
      index = node == q.PlayQueue.head ? 0 : index + 1;
    }
    if (!node) return false;
  }
  return false;
}
