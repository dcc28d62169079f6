// The album table: its entries, how a table is made, and the current table.
#include "library/album_table.h"

#include "library/folder_write.h"

#include "core/settings.h"
#include "library/cover_cache.h"
#include "platform/text.h"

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

}  // namespace

std::shared_ptr<AlbumTable> BuildAlbumTable(const PathList& folders, int32_t albumCount, const AlbumTableLook& look) {
  if (albumCount < 0) albumCount = 0;
  if (albumCount > folders.count) albumCount = folders.count;
  auto table = std::make_shared<AlbumTable>();
  table->entryCount = albumCount + 1 > kMinAlbumTableEntries ? albumCount + 1 : kMinAlbumTableEntries;
  table->entries = std::make_unique<AlbumEntry[]>(static_cast<size_t>(table->entryCount));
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
    const int64_t height = int64_t(table->coverSize) * fallback.height / fallback.width;
    SurfaceScale(table->entries[0].cover, fallback, table->coverSize, static_cast<int32_t>(height), false);
  }

  int32_t i = 1;
  for (const PathNode* node = folders.head; node && i <= albumCount; node = node->next, ++i) {
    plat::CopyText(table->entries[i].path, kAlbumPathChars, node->path);
    table->entries[i].listed = ListedFolderIdentity(node->path);
  }
  table->AlbumCount.store(albumCount);
  return table;
}

AlbumTableState& AlbumTables() {
  static AlbumTableState* state = new AlbumTableState;  // outlives a pass still finishing at exit
  return *state;
}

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

void InstallAlbumTable(std::shared_ptr<AlbumTable> table) {
  CoverCache().CoverCacheAbort.store(1);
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
