// The album flow's table: built from the music folders, with the centre album and
// its neighbours, and the album of the playing track.
#include <algorithm>
#include <memory>
#include <string>

#include "core/work_files.h"
#include "gfx/program_screen.h"
#include "gfx/skin.h"
#include "library/album_table.h"
#include "library/cover_cache.h"
#include "library/scan.h"
#include "platform/clock.h"
#include "platform/text.h"
#include "playback/play_queue.h"
#include "views/album_flow.h"
#include "views/flow_parts.h"
#include "views/flow_state.h"
#include "views/view_state.h"

namespace {

constexpr uint32_t kPassPollMs = 10;

// A caching pass that walks the current table is asked to stop and is waited for,
// at most the cover-cache thread's stop wait, until it lets go of the table. A
// pass that is still busy then keeps its share of the old table, which is freed
// when it lets go.
void StopCachingPass() {
  const std::weak_ptr<AlbumTable> old = ShareAlbumTable();
  CoverCache().CoverCacheAbort.store(1);
  // One share is the current table's own; any other is a pass's.
  for (uint32_t waited = 0; old.use_count() > 1 && waited < kCoverCacheStopWaitMs; waited += kPassPollMs)
    plat::Sleep(kPassPollMs);
}

}  // namespace

AlbumTable* FlowTable() {
  AlbumFlowState& f = AlbumFlow();
  if (f.albumTableDue) {
    f.albumTableDue = false;
    InstallAlbumTable(BuildAlbumTable(f.dueFolders, ProgramAlbumTableLook()));
    AlbumFolders().swap(f.dueFolders);
  }
  return AlbumFlowTable();
}

int32_t AlbumCount() {
  const AlbumTable* table = FlowTable();
  return table ? table->AlbumCount.load() : 0;
}

AlbumEntry& FlowEntry(int32_t index) {
  AlbumTable& table = *FlowTable();
  return index > 0 && index < table.entryCount ? table[index] : table[0];
}

AlbumEntry& FlowCentreEntry() { return FlowEntry(Views().FlowCentre); }

AlbumTableLook ProgramAlbumTableLook() {
  const ProgramScreen& screen = Screen();
  const SkinState& skin = Skin();
  AlbumTableLook look;
  look.coverSize = screen.layout.FlowCoverSize;
  look.display = &screen.display;
  look.flowCoverFile = ScratchPictures().FlowCoverFile;
  look.backgroundCoverFile = ScratchPictures().FlowBackgroundCoverFile;
  look.defaultCover = &skin.DefaultCoverImage;
  return look;
}

void BuildAlbumFlow() {
  FlowStepToEnd();  // a step under way ends on the table it started on
  AlbumFlowState& f = AlbumFlow();
  if (f.AlbumFlowReady) StopCachingPass();
  // The old table goes now; the new one is made of the folders as they are now
  // (the folder view refills the list later) when the album flow first needs it.
  InstallAlbumTable(nullptr);
  const LibraryState& library = Library();
  f.dueFolders = TakeAlbumFolders(library.MusicFolderList, library.MusicFolderCount);
  f.albumTableDue = true;
  f.AlbumFlowReady = true;
}

void SetFlowCentre(int32_t index) {
  const int32_t count = AlbumCount();
  const int32_t c = std::max(1, std::min(index, count));
  AlbumFlowState& f = AlbumFlow();
  Views().FlowCentre = c;
  if (AlbumTable* table = FlowTable()) table->FlowCentre.store(c);
  for (int32_t d = 1; d <= 3; ++d) {
    f.FlowNeighbours[FlowNeighbourOn(FlowLeftSide, d)] = c - d >= 1 ? c - d : 0;
    f.FlowNeighbours[FlowNeighbourOn(FlowRightSide, d)] = c + d <= count ? c + d : 0;
  }
}

void FindPlayingAlbum() {
  const std::u16string playing = QueueCursorPath();
  if (playing.empty() || !FlowTable()) return;
  const std::u16string folder = ParentFolder(playing);
  const int32_t count = AlbumCount();
  for (int32_t i = 1; i <= count; ++i) {
    if (FlowEntry(i).path.EqualsNoCase(folder)) {
      AlbumFlow().FlowPosition = i - 1;
      return;
    }
  }
}
