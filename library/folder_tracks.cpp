// The browse list and the current track's folder list with its position text.
#include "library/library_hooks.h"
#include "library/scan.h"
#include "platform/text.h"

// Rebuilds two lists in the shared library state, emptying each before refilling it. The browse
// list copies the library list in order, then notifies its hook if one is set. The folder list is
// sorted before the current track's index is looked up.
void BuildBrowseList() {
  LibraryState& lib = Library();
  EmptyTrackList(lib.BrowseList);
  for (PathNode* node = lib.LibraryTrackList.head; node; node = node->next)
    AppendTrack(lib.BrowseList, TrackEntry{node->path, 0});
  if (OnLibrary().browseListRebuilt) OnLibrary().browseListRebuilt();
}

LibraryHooks& OnLibrary() {
  static LibraryHooks hooks;
  return hooks;
}

FolderPanelLayout LoadFolderTrackList(const std::u16string& currentPath, bool resetToFirst, int screenHeight,
                                      int rowHeight) {
  LibraryState& lib = Library();
  EmptyPathList(lib.FolderTrackList);
  lib.FolderTrackCount = ListFolderTracks(ParentFolder(currentPath), lib.FolderTrackList);
  SortPathList(lib.FolderTrackList);

  FolderPanelLayout layout;
  const int h = screenHeight;
  layout.lowestOffset = h / 2 - lib.FolderTrackCount * rowHeight - 5;
  // With height 320 and rows of 20, up to 12 tracks stay fixed at 0; 30 tracks scroll down to 160
  // - 600 - 5 = -445.
  if (rowHeight > 0 && lib.FolderTrackCount < h / rowHeight - 3) {
    layout.lowestOffset = 0;
  } else {
    layout.scrolls = true;
    layout.overscrollDown = layout.lowestOffset - h / 4;
    layout.overscrollUp = h / 4;
  }

  // A path not found leaves -1, which the text shows as "0 of N".
  lib.TrackIndex = -1;
  int i = 0;
  for (PathNode* node = lib.FolderTrackList.head; node; node = node->next, ++i)
    if (node->path.EqualsNoCase(currentPath)) lib.TrackIndex = i;
  if (resetToFirst) lib.TrackIndex = 0;

  char16_t text[64];
  plat::FormatText(text, 64, u"%d of %d", lib.TrackIndex + 1, lib.FolderTrackCount);
  layout.countText = text;
  return layout;
}
