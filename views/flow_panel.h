// The album flow's info panel: the back of the centre cover, listing the album's
// tracks with number, title and length under a header with the artist, the
// album name and a small cover. It scrolls with the finger and springs back at
// its ends, the row under the finger is blue, and a tapped row plays its track.
// Its scroll values and FlowPanelShown are in ViewState, the pressed row is the
// KineticState's FlowPanelRowHighlight, and the album it shows is
// AlbumFlowState::FlowPanelAlbum.
#pragma once
#include <cstdint>

#include "gfx/rect.h"

struct AlbumEntry;

// Where the panel stands, for its drawing and its touch: centred across the
// screen, below the status bar at offset 0, a header of two rows, then the
// track rows, whose hit areas start 20 pixels below the header.
int32_t FlowPanelX();
int32_t FlowPanelTop();
// The track row whose hit area holds y (negative above the rows; not bounded below).
int32_t FlowPanelRowAt(int32_t y);
// The pressed-row rectangle of a track row, across the panel.
Rect FlowPanelRowRect(int32_t row);

// Renders FlowInfoPanel for the entry (the album at FlowPosition) from the
// folder's orvane2.tag, or by probing its tracks (and writing the file); a panel
// rendered for that album already is kept. Either way it scrolls to its top.
void BuildFlowInfoPanel(AlbumEntry& entry);
// Flip between the centre cover and the panel.
void OpenFlowPanel();
void CloseFlowPanel();
// The panel, the pressed row in blue and the playing track's mark.
void DrawFlowPanel();
// A touch on the panel (x between its edges): a drag, and a pressed row when it
// is on a row. True when the touch was above the rows (nothing more to do).
bool FlowPanelTouchDown(int32_t x, int32_t y);
// A tap while the panel is shown or a row is pressed: a row plays its track, the
// header or the space beside the panel flips back. True when the panel used it.
// (downX, downY) is where the finger went down.
bool FlowPanelTap(int32_t x, int32_t y);
