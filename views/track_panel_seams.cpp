#include "views/track_panel_seams.h"

int TrackPanelScreenHeight() { return 640; }
int TrackPanelRowHeight() { return 56; }
void TrackPanelInvalidate() {}
void TrackPanelSetScroll(int, int, int, int) {}
void TrackCountTextRender(const char16_t*) {}
void TrackPanelRefreshIfShown() {}
void TrackListRowCacheReset(int) {}
