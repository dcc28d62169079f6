// The track panel of the now-playing view and the track-count text: they show the
// library's folder list of the current track. The track-count text is rendered
// here; the panel's own drawing comes with the now-playing view.
#pragma once

// The track panel needs a new rendering (TrackPanelValid = false).
void TrackPanelInvalidate();
// The panel's scroll position and range after its folder was listed.
void TrackPanelSetScroll(int scroll, int lowestOffset, int overscrollDown, int overscrollUp);
// Renders the "%d of %d" text into TrackCountText (text height 26, weight 400,
// white) and places it: x = (ScreenWidth - width) / 2,
// y = 2 x (height of HeaderBarColumn) + 30 - height.
void TrackCountTextRender(const char16_t* text);
// Re-renders the track panel when it is shown (and marks it valid).
void TrackPanelRefreshIfShown();
// Lists the folder of the playing track (LoadFolderTrackList) and applies the
// result: the panel invalidated, its scroll range, the count text, a refresh.
void ShowFolderTrackList(bool resetToFirst);
