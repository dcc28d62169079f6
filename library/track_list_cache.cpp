// The track rows of a folder: from its cache file, or probed and written there.
#include "library/track_list_cache.h"

#include "core/log.h"
#include "core/settings.h"
#include "library/media_probe.h"
#include "library/scan.h"
#include "library/tags.h"
#include "platform/text.h"

void ReadListTitle(MediaProbe* probe, const char16_t* path, char16_t* title) {
  title[0] = 0;
  if (!probe) return;
  TagInfo info = {};
  ProbeReadTags(&info, AppSettings().FastAlbumPic != 0, nullptr);
  if (info.title[0]) plat::CopyText(title, kTagTextCapacity, info.title);
  else TitleFromPath(path, title, kTagTextCapacity);
}

void FormatTrackTime(uint32_t seconds, char16_t* out) {
  out[0] = 0;
  if (seconds == 0) return;
  const uint32_t minutes = seconds / 60, rest = seconds % 60;
  plat::FormatText(out, 16, rest < 10 ? u"%u:0%u" : u"%u:%u", minutes, rest);
}

std::vector<TrackListRow> ProbeTrackListRows(const std::u16string& folder, const PathList& list, int count,
                                             bool torn) {
  std::vector<TrackListRow> rows;
  const size_t wanted = count > 0 ? static_cast<size_t>(count) : 0;
  int32_t position = 1;
  for (const PathNode* node = list.head; node && rows.size() < wanted; node = node->next, ++position) {
    TrackListRow row;
    row.position = position;
    char16_t title[kTagTextCapacity];
    // One open-read-close sequence of the shared probe, under its lock.
    const std::u16string track = node->path.str();
    ProbeLock();
    ProbeOpen(track.c_str());
    ReadListTitle(&Probe(), track.c_str(), title);
    row.seconds = ProbeDurationMs() / 1000;
    ProbeClose();
    ProbeUnlock();
    // The row shows what the cache file will give back next time.
    plat::CopyText(row.title, kCacheTextMaxChars + 1, title);
    rows.push_back(row);
  }
  WriteTrackListFile(folder, rows, ListedFolderIdentity(folder), torn ? ExistingFile::Replace : ExistingFile::Keep);
  return rows;
}

std::vector<TrackListRow> FolderTrackRows(const PathList& list, int count) {
  std::vector<TrackListRow> rows;
  // The folder's tracks all lie in the folder of the first.
  if (!list.head || count <= 0) return rows;
  const std::u16string folder = ParentFolder(list.head->path);
  std::u16string cachePath;
  CacheFilePath(folder, kTrackListCacheFileName, &cachePath);
  bool torn = false;
  const bool cached = ReadTrackListFile(folder, static_cast<size_t>(count), &rows, &torn);
  LogDebug(u"%s %d", cachePath.c_str(), cached ? 1 : 0);
  if (!cached) rows = ProbeTrackListRows(folder, list, count, torn);
  return rows;
}
