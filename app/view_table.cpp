#include "app/view_table.h"

#include "app/view_entries.h"
#include "views/view_state.h"

ViewEntries& ViewTable() {
  static ViewEntries table = ProgramViewTable();
  return table;
}

ViewEntries ProgramViewTable() {
  ViewEntries t;
  t[FolderView] = FolderViewEntry();
  t[TrackListView] = TrackListViewEntry();
  t[NowPlayingView] = NowPlayingViewEntry();
  t[AlbumFlowView] = AlbumFlowViewEntry();
  return t;
}

const ViewEntry* CurrentView() {
  const uint8_t mode = Views().ViewMode;
  return mode < ViewTable().size() ? &ViewTable()[mode] : nullptr;
}
