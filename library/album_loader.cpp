// Loading one album of the album flow: its cover (a cover file or the first
// track's embedded picture), its texts (orvane1.tag or the first track's tags),
// and orvane1.tag and folder.jpg written the first time.
#include "core/log.h"
#include "gfx/image_load.h"
#include "library/album_cache_files.h"
#include "library/album_table.h"
#include "library/cover_art.h"
#include "library/cover_cache.h"
#include "library/scan.h"
#include "platform/files.h"
#include "platform/text.h"

namespace {

// The steps of both loaders. The cover-cache thread (background) gives the entry
// up when the window thread has loaded it meanwhile, and when its pass must stop
// between two steps, but never between the extraction of a picture and its copy
// to folder.jpg: orvane1.tag is believed forever, so a folder left with the tag
// file and without the copy would never show its picture again. False when given up.
bool LoadEntry(AlbumEntry& entry, bool background) {
  AlbumTable& table = *entry.table;
  const std::u16string folder(entry.path);
  const std::u16string& scratch = background ? table.backgroundCoverFile : table.flowCoverFile;
  auto loadedMeanwhile = [&] { return background && entry.state.load() != AlbumNotLoaded; };
  auto stopping = [&] { return background && CoverCacheStopRequested(); };

  // 1-2: the cover file, else the scratch file of an extracted picture.
  std::u16string picture;
  const bool coverFound = ScanFolderCovers(folder, &picture);
  if (!coverFound) picture = scratch;
  if (!background) LogDebug(u"AF Pic: %s", picture.c_str());

  // 3-4: orvane1.tag, when it opens.
  std::u16string tagPath;
  CacheFilePath(folder, kAlbumTagFileName, &tagPath);
  const bool tagFileRead = ReadAlbumTagFile(folder, entry.album, entry.artist);
  LogDebug(u"%s %d", tagPath.c_str(), tagFileRead ? 1 : 0);
  if (tagFileRead) {
    // A picture extracted for another album must not be shown for this one.
    if (!coverFound) plat::DeleteFile(scratch.c_str());
    if (loadedMeanwhile()) return false;
  } else {
    // 5: the first track's tags, then orvane1.tag.
    if (stopping()) return false;
    std::u16string name, track;
    entry.album[0] = 0;
    entry.artist[0] = 0;
    if (FirstMusicFile(folder, &name) && JoinPath(folder, name.c_str(), &track)) {
      if (coverFound) ReadAlbumInfoNoPicture(track.c_str(), entry);
      else ReadAlbumInfo(track.c_str(), entry, scratch.c_str());
    }
    if (entry.album[0] == 0) plat::CopyText(entry.album, kAlbumTextCapacity, LastComponent(folder));
    WriteAlbumTagFile(folder, entry.album, entry.artist);
    if (loadedMeanwhile()) return false;
  }

  // 6: the cover; an extracted picture that decodes becomes the folder's folder.jpg.
  const bool copyPending = !coverFound && !tagFileRead;
  if (!copyPending && stopping()) return false;
  if (LoadImage(entry.cover, table.format, picture.c_str(), FitBox, table.coverSize, table.coverSize)) {
    if (!coverFound) CopyCoverToFolder(picture, folder);
  } else {
    SurfaceReset(entry.cover, false);
    SurfaceCopy(entry.cover, table[0].cover, 0, 0, 0, 0, 0);
  }
  entry.state.store(background ? AlbumLoadedInBackground : AlbumLoadedOnWindow);
  return true;
}

bool LoadableEntry(const AlbumEntry& entry) {
  // Entry 0 holds the default cover of the others and is no album.
  return entry.table && &entry != &entry.table->entries[0];
}

}  // namespace

bool FirstMusicFile(const std::u16string& folder, std::u16string* name) {
  std::u16string pattern;
  if (!JoinPath(folder, u"*", &pattern)) return false;
  plat::FindData data;
  plat::FindHandle find = plat::FindFirstFile(pattern.c_str(), &data);
  if (find == plat::kInvalidFind) return false;
  bool found = false;
  do {
    if (IsMusicFile(data.name)) {
      *name = data.name;
      found = true;
      break;
    }
  } while (plat::FindNextFile(find, &data));
  plat::FindClose(find);
  return found;
}

void LoadAlbumEntry(AlbumEntry& entry) {
  if (!LoadableEntry(entry)) return;
  std::lock_guard<std::mutex> hold(entry.loadLock);  // waits while the cover-cache thread loads it
  LoadEntry(entry, false);
}

bool CacheAlbumEntry(AlbumEntry& entry) {
  if (!LoadableEntry(entry)) return false;
  std::lock_guard<std::mutex> hold(entry.loadLock);
  if (entry.state.load() != AlbumNotLoaded || CoverCacheStopRequested()) return false;
  return LoadEntry(entry, true);
}
