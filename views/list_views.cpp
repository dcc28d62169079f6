#include "views/list_views.h"

#include "library/scan.h"

// Until the list screens draw, loading the track list view scans the library root.
void LoadTrackListView() { ScanLibrary(Library().LibraryRoot); }
void DrawListView() {}
void MinimiseWindow() {}
void MapArrowKey(unsigned&) {}
