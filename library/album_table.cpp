// The album table: its entries, how a table is made, and the current table.
#include "library/album_table.h"

#include <algorithm>

#include "library/folder_write.h"

#include "core/settings.h"
#include "library/cover_cache.h"

namespace {

// The pixel format of a display, without its buffers: what decoding a cover needs.
Display FormatOf(const Display& display) {
  Display format;
  DisplayInit(format);
  format.xStride = display.xStride;
  format.spreadShift = display.spreadShift;
  format.redShift = display.redShift;
  format.greenLoss = display.greenLoss;
  format.spreadMask = display.spreadMask;
  format.bitsPerPixel = display.bitsPerPixel;
  format.formatFlag = display.formatFlag;
  return format;
}

std::atomic<int32_t> g_tablesBuilt{0};

}  // namespace

// Takes at most albumCount folders and stops early when the list ends: 5 asked of a list of 3
// gives 3. A count of zero or below gives an empty result.
AlbumFolders TakeAlbumFolders(const PathList& folders, int32_t albumCount) {
  AlbumFolders taken;
  if (albumCount <= 0) return taken;
  taken.reserve(static_cast<size_t>(albumCount < folders.count ? albumCount : folders.count));
  for (const PathNode* node = folders.head; node && static_cast<int32_t>(taken.size()) < albumCount; node = node->next)
    taken.push_back(AlbumFolder{node->path, ListedFolderIdentity(node->path)});
  return taken;
}

std::shared_ptr<AlbumTable> BuildAlbumTable(const PathList& folders, int32_t albumCount, const AlbumTableLook& look) {
  return BuildAlbumTable(TakeAlbumFolders(folders, albumCount), look);
}

int32_t AlbumTablesBuilt() { return g_tablesBuilt.load(); }

// Cuts the text to kAlbumTextCapacity - 1 characters, which leaves room for the zero character in
// a buffer of that capacity.
void SetAlbumText(std::u16string& text, std::u16string_view value) {
  text.assign(value.substr(0, std::min<size_t>(value.size(), kAlbumTextCapacity - 1)));
}

std::shared_ptr<AlbumTable> BuildAlbumTable(const AlbumFolders& folders, const AlbumTableLook& look) {
  const int32_t albumCount = static_cast<int32_t>(folders.size());
  auto table = std::make_shared<AlbumTable>();
  // One entry more than the albums, because entry 0 is taken; a small list is padded up to the
  // minimum. Padding entries keep an empty path, so AlbumCount, not entryCount, tells where the
  // albums end.
  table->entryCount = albumCount + 1 > kMinAlbumTableEntries ? albumCount + 1 : kMinAlbumTableEntries;
  table->entries = std::make_unique<AlbumEntry[]>(static_cast<size_t>(table->entryCount));
  // A plain pointer, since the table owns its entries: a shared one would form a cycle and the
  // table would never be freed.
  for (int32_t i = 0; i < table->entryCount; ++i) table->entries[i].table = table.get();

  table->coverSize = look.coverSize;
  if (look.display) table->format = FormatOf(*look.display);
  table->flowCoverFile = look.flowCoverFile;
  table->backgroundCoverFile = look.backgroundCoverFile;
  table->fastPicture = AppSettings().FastAlbumPic != 0;

  // Entry 0 is no album: its cover is the default cover at the album flow's width.
  static const Surface kNone{};
  const Surface& fallback = look.defaultCover ? *look.defaultCover : kNone;
  if (fallback.width > 0 && fallback.height > 0 && table->coverSize > 0) {
    // Keeps the proportions: a 600 x 300 cover at coverSize 200 becomes 200 x 100. The product is
    // taken in 64 bits so that it cannot overflow before the division.
    const int64_t height = int64_t(table->coverSize) * fallback.height / fallback.width;
    SurfaceScale(table->entries[0].cover, fallback, table->coverSize, static_cast<int32_t>(height), false);
  }

  for (int32_t i = 1; i <= albumCount; ++i) {
    table->entries[i].path = folders[static_cast<size_t>(i - 1)].path;
    table->entries[i].listed = folders[static_cast<size_t>(i - 1)].listed;
  }
  table->AlbumCount.store(albumCount);
  g_tablesBuilt.fetch_add(1);
  return table;
}

AlbumTableState& AlbumTables() {
  static AlbumTableState* state = new AlbumTableState;  // outlives a pass still finishing at exit
  return *state;
}

// The lock covers only the reading of the pointer. The table can go once another is installed, so
// code that may overlap an install holds it through ShareAlbumTable instead.
AlbumTable* AlbumFlowTable() {
  AlbumTableState& s = AlbumTables();
  std::lock_guard<std::mutex> hold(s.lock);
  return s.current.get();
}

std::shared_ptr<AlbumTable> ShareAlbumTable() {
  AlbumTableState& s = AlbumTables();
  std::lock_guard<std::mutex> hold(s.lock);
  return s.current;
}

// Asks the cover-cache pass to stop before the swap. A null table is allowed and leaves no current
// one.
void InstallAlbumTable(std::shared_ptr<AlbumTable> table) {
  CoverCache().CoverCacheAbort.store(1);
  // Declared outside the locked block so that the old table, with all its covers, is destroyed
  // after the lock is released.
  std::shared_ptr<AlbumTable> old;
  {
    AlbumTableState& s = AlbumTables();
    std::lock_guard<std::mutex> hold(s.lock);
    old = std::move(s.current);
    s.current = std::move(table);
  }
  // old goes here, or with the pass that still holds it.
}

void ResetAlbumTableState() { InstallAlbumTable(nullptr); }
