// The track panel of the now-playing view and the track-count text: they show the
// library's folder list of the current track.
#pragma once
#include <cstdint>

#include "gfx/surface.h"
#include "library/scan.h"

// Draws TrackPanel from FolderTrackList: PanelBackgroundImage scaled to the panel
// width x (RowHeight x FolderTrackCount), one row per track with its position,
// its title wrapped beside it and its length at the right. Only the rows near the
// screen at the current scroll are drawn (TrackPanelFirstRow ... TrackPanelEndRow
// of the view state); the rows of the folder are kept for the others.
void RenderTrackPanel();
// Makes TrackPanel hold the panel's pixel rows [fromY, toY) (drawing the rows
// around them when it does not).
void TrackPanelCover(int64_t fromY, int64_t toY);
// The surface the cover-to-panel flip turns and its y (updated): the whole panel,
// or, for a panel taller than the screen, the copy of the rows the flip would
// take from the whole panel.
const Surface& TrackPanelForFlip(SurfaceHandle& copy, int32_t& y);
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
// The folder of the playing track was listed: the panel invalidated, its scroll
// range, the count text, a refresh when it is shown.
void ApplyFolderTrackList(const FolderPanelLayout& layout);
// Lists the folder of the playing track (LoadFolderTrackList) and applies the result.
void ShowFolderTrackList(bool resetToFirst);
