// Where the now-playing view's parts stand, as its drawing and its touch (and the
// finger tracker's pressed row) see them: one record computed from the layout,
// the skin and the view's state.
#pragma once
#include <cstdint>

#include "gfx/rect.h"

struct NowPlayingRegions {
  Rect back, trackPanelButton;  // the header's corner buttons
  Rect seekKnob, volumeKnob;    // where a press holds a knob
  Rect band;                    // the controls band below the header band
  Rect repeat, shuffle;         // its icons
  Rect middle;                  // between the header's touch band and the bottom margin
  Rect play, forward, backward;
  int32_t seekBandTop, seekBandBottom;  // the seek release band (exclusive at both ends)
  int32_t panelTop;                     // y of the track panel's first row
};

NowPlayingRegions CurrentNowPlayingRegions();
// The pressed-row rectangle of a track-panel row, across the screen.
Rect TrackPanelRowRect(const NowPlayingRegions& r, int32_t row, int32_t rowHeight);
