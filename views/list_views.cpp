#include "views/list_views.h"

#include "library/scan.h"
#include "platform/screen.h"

// Until the list screens draw, loading the track list view only scans the
// library root (with the wait cursor).
void LoadTrackListView() {
  plat::SetWaitCursor(true);
  Library().LibraryTrackCount = ScanLibrary(Library().LibraryRoot);
  plat::SetWaitCursor(false);
}
void DrawListView() {}
void MinimiseWindow() {}
void MapArrowKey(unsigned&) {}
