// The play queue: every track under the library root, grouped by folder, with
// the cursor on the current track.
#pragma once

// Path of the entry under the cursor; an empty text when there is no entry or it
// has no path (always so until the queue has been built).
const char16_t* QueueCursorPath();
// Position of the cursor in the queue (0 until the queue has been built).
int CurrentQueueIndex();
