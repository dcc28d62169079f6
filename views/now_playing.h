// The now-playing screen.
#pragma once

// Draws the now-playing frame at the given horizontal offset.
void DrawNowPlaying(int x);
// A key-driven seek step: the n-th key-down (from 0) of the right or left key.
void SeekStep(bool right, int n);
