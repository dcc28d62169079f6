// Loading one album of the album flow: its cover (a cover file or the first
// track's embedded picture), its texts (orvane1.tag or the first track's tags),
// and orvane1.tag and folder.jpg written the first time.
#include "core/log.h"
#include "gfx/image_load.h"
#include "library/album_cache_files.h"
#include "library/album_table.h"
#include "library/cover_art.h"
#include "library/cover_cache.h"
#include "library/music_formats.h"
#include "library/picture_file.h"
#include "library/scan.h"
#include "platform/files.h"
#include "platform/text.h"

namespace {

// The steps of both loaders. The cover-cache thread (background) gives the entry
// up when the window thread has loaded it meanwhile, and when its pass must stop
// between two steps, but never between the extraction of a picture and its copy
// to folder.jpg, and the copy comes before orvane1.tag: orvane1.tag is believed
// forever, so a folder left with the tag file and without the copy would never
// show its picture again. A cover file that does not decode (torn) counts as
// absent, and so does a torn orvane1.tag, which is then written again. False when
// given up.
bool LoadEntry(AlbumEntry& entry, bool background) {
  AlbumTable& table = *entry.table;
  const std::u16string& folder = entry.path.str();
  const std::u16string& scratch = background ? table.backgroundCoverFile : table.flowCoverFile;
  auto loadedMeanwhile = [&] { return background && entry.state.load() != AlbumNotLoaded; };
  auto stopping = [&] { return background && CoverCacheStopRequested(); };
  auto loadCover = [&](const std::u16string& path) {
    return LoadImage(entry.cover, table.format, path.c_str(), FitBox, table.coverSize, table.coverSize);
  };

  // 1-2: the cover file (one that decodes), else the scratch file of an extracted picture.
  std::u16string picture;
  bool coverFound = ScanFolderCovers(folder, &picture);
  bool coverLoaded = coverFound && loadCover(picture);
  if (coverFound && !coverLoaded) LogDebug(u"AF Pic does not decode: %s", picture.c_str());
  coverFound = coverLoaded;
  if (!coverFound) picture = scratch;
  if (!background) LogDebug(u"AF Pic: %s", picture.c_str());

  // 3-4: orvane1.tag, when it opens and is whole.
  std::u16string tagPath;
  CacheFilePath(folder, kAlbumTagFileName, &tagPath);
  bool tagTorn = false;
  char16_t album[kAlbumTextCapacity] = {}, artist[kAlbumTextCapacity] = {};
  const bool tagFileRead = ReadAlbumTagFile(folder, album, artist, &tagTorn);
  LogDebug(u"%s %d", tagPath.c_str(), tagFileRead ? 1 : 0);
  if (tagFileRead) {
    entry.album = album;
    entry.artist = artist;
    // A picture extracted for another album must not be shown for this one.
    if (!coverFound) plat::DeleteFile(scratch.c_str());
    if (loadedMeanwhile()) return false;
  } else {
    // 5: the first track's tags (orvane1.tag follows the cover below).
    if (stopping()) return false;
    std::u16string name, track;
    entry.album.clear();
    entry.artist.clear();
    ClearPictureWriteFailure();
    if (FirstMusicFile(folder, &name) && JoinPath(folder, name.c_str(), &track)) {
      if (coverFound) ReadAlbumInfoNoPicture(track.c_str(), entry);
      else ReadAlbumInfo(track.c_str(), entry, scratch.c_str());
    }
    if (entry.album.empty()) SetAlbumText(entry.album, LastComponent(folder));
  }

  // 6: the cover; an extracted picture that decodes becomes the folder's
  // folder.jpg, and only then does orvane1.tag say the folder was done (not when
  // the copy failed: the next load tries again).
  const bool copyPending = !coverFound && !tagFileRead;
  if (!copyPending && stopping()) return false;
  // A picture that could not be extracted (a full disk) leaves the folder to be done again.
  bool folderDone = !PictureWriteFailed();
  if (!coverFound && loadCover(picture)) {
    if (copyPending) folderDone = CopyCoverToFolder(picture, folder, entry.listed);
  } else if (!coverFound) {
    SurfaceReset(entry.cover, false);
    SurfaceCopy(entry.cover, table[0].cover, 0, 0, 0, 0, 0);
  }
  if (!tagFileRead && folderDone)
    WriteAlbumTagFile(folder, entry.album.c_str(), entry.artist.c_str(), entry.listed,
                      tagTorn ? ExistingFile::Replace : ExistingFile::Keep);
  if (!tagFileRead && loadedMeanwhile()) return false;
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
    if (IsMusicEntry(folder, data.name)) {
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
