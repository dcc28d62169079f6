#include "views/track_panel_seams.h"

void TrackPanelInvalidate() {}
void TrackPanelSetScroll(int, int, int, int) {}
void TrackCountTextRender(const char16_t*) {}
void TrackPanelRefreshIfShown() {}
