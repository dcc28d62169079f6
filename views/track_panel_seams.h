// Seams between the library's track lists and the views that show them: the
// layout values, the track panel, the track-count
// text and the track list's row cache. The library calls these; the owners of
// the track panel, the layout and the row cache fill them in (the first bodies
// in track_panel_seams.cpp do nothing and give defaults).
#pragma once
// ScreenHeight and the list row height (56) of the layout.
int TrackPanelScreenHeight();
int TrackPanelRowHeight();

// The track panel needs a new rendering (TrackPanelValid = false).
void TrackPanelInvalidate();
// The panel's scroll position and range after its folder was listed.
void TrackPanelSetScroll(int scroll, int lowestOffset, int overscrollDown, int overscrollUp);
// Renders the "%d of %d" text into TrackCountText and places it.
void TrackCountTextRender(const char16_t* text);
// Re-renders the track panel when it is shown (and marks it valid).
void TrackPanelRefreshIfShown();

// The track list view's row text cache starts over at the first entry of the
// browse list with this many entries.
void TrackListRowCacheReset(int entryCount);
