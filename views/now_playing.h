// The now-playing screen.
#pragma once

// HeaderBarColumn = the top bar picture as 1 x max(86, the heights of the title,
// album and artist texts), and the band positions below it (SeekBarY, SeekKnobY,
// RepeatIconY of the program's layout) from its height and the picture sizes.
void LayoutHeader();
// Draws the now-playing frame at the given horizontal offset.
void DrawNowPlaying(int x);
// A key-driven seek step: the n-th key-down (from 0) of the right or left key.
void SeekStep(bool right, int n);
// The finger going down and lifting at a logical point (the touch handlers).
void NowPlayingTouchDown(int x, int y);
void NowPlayingTouchUp(int x, int y);
