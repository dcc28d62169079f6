// The play state as the program and other programs see it: PlaybackPaused, the
// "Status" value (0 playing, 1 paused) and the play-state event.
#pragma once

// Sets PlaybackPaused, writes "Status" and announces Playing or Paused.
void SetPlayPaused(bool paused);
