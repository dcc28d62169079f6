// The now-playing screen: the cover with its reflection or the track panel, the
// header band with its buttons, the controls band (repeat, seek bar, times,
// shuffle) and the control bar (transport buttons, volume bar). The view is drawn
// whole at every animation frame from this state; the touch and key handlers only
// change it. Its state is in the view record (views/view_state.h), which the keys,
// the finger tracking and the album flow also read.
#pragma once
#include "gfx/rect.h"

// HeaderBarColumn = the top bar picture as 1 x max(86, the heights of the title,
// album and artist texts), and the band positions below it (SeekBarY, SeekKnobY,
// RepeatIconY of the program's layout) from its height and the picture sizes.
void LayoutHeader();
// Draws the now-playing frame moved right by x (x <= -ScreenWidth: nothing), the
// header panel included, and steps the controls band's fade.
void DrawNowPlaying(int x);
// What DrawNowPlaying(0) writes first, every pixel opaque: the cover's rectangle
// when the cover is shown and has no alpha plane; empty otherwise. A frame need
// not clear the back buffer there.
Rect NowPlayingOpaqueArea();
// The header band, its texts and buttons, and the control bar, moved by x; steps
// their fade.
void DrawHeaderPanel(int x);
// A key-driven seek step: the n-th key-down (from 0) of the right or left key.
void SeekStep(bool right, int n);

// The finger going down and lifting at a logical point (the touch handlers).
void NowPlayingTouchDown(int x, int y);
void NowPlayingTouchUp(int x, int y);
// Ends the view's presses after every release: the held buttons, the pressed
// track-panel row and the volume knob.
void NowPlayingClearPresses();
