/*
 * Connects the folder listing to the track panel: a new listing resets the scroll range, renders
 * the count text and redraws the panel if it is shown. TrackPanelValid carries the state between
 * these steps; a hidden panel is only marked invalid and is drawn later, when it is flipped into
 * view.
 */
#include "views/track_panel.h"

#include "gfx/program_screen.h"
#include "library/scan.h"
#include "playback/play_queue.h"
#include "gfx/skin.h"
#include "gfx/text_render.h"
#include "views/view_state.h"

void TrackPanelInvalidate() { Views().TrackPanelValid = false; }

void TrackPanelSetScroll(int scroll, int lowestOffset, int overscrollDown, int overscrollUp) {
  ViewState& v = Views();
  v.TrackPanelScroll = scroll;
  v.TrackPanelMinOffset = lowestOffset;
  v.TrackPanelScrollLow = overscrollDown;
  v.TrackPanelScrollHigh = overscrollUp;
}

void TrackCountTextRender(const char16_t* text) {
  ProgramScreen& screen = Screen();
  Surface& surface = Skin().TrackCountText;
  RenderText(surface, screen.display, screen.layout.TextHeight, 400, WhiteTextColour, text, TextSingleLine, 0, 0, 0,
             BlackBackgroundColour);
  // Centred; its y (2 x the header band's height + 30 - its height) follows from
  // the Surfaces wherever it is drawn.
  screen.layout.TrackCountTextX = (screen.layout.ScreenWidth - surface.width) / 2;
}

void TrackPanelRefreshIfShown() {
  if (!Views().TrackPanelShown) return;
  RenderTrackPanel();
  Views().TrackPanelValid = true;
}

// The scroll must be set before the refresh, because RenderTrackPanel picks the rows to draw from
// it.
void ApplyFolderTrackList(const FolderPanelLayout& layout) {
  TrackPanelInvalidate();
  TrackPanelSetScroll(0, layout.lowestOffset, layout.overscrollDown, layout.overscrollUp);
  TrackCountTextRender(layout.countText.c_str());
  TrackPanelRefreshIfShown();
}

void ShowFolderTrackList(bool resetToFirst) {
  const LayoutMetrics& metrics = Screen().layout;
  // The screen and row heights go in because the scroll limits come back with the listing.
  ApplyFolderTrackList(LoadFolderTrackList(QueueCursorPath(), resetToFirst, metrics.ScreenHeight, metrics.RowHeight));
}
