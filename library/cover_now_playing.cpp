// The picture of the now-playing cover, and the tag readers of the now-playing
// view and the album flow.
#include "core/log.h"
#include "core/settings.h"
#include "core/work_files.h"
#include "gfx/display.h"
#include "gfx/image_load.h"
#include "gfx/surface.h"
#include "library/album_table.h"
#include "library/cover_art.h"
#include "library/folder_write.h"
#include "library/media_probe.h"
#include "library/scan.h"
#include "platform/files.h"
#include "platform/text.h"

namespace {

// Asks for the attributes only, so unlike FileExists it neither opens the file nor logs.
bool Exists(const std::u16string& path) { return plat::GetFileAttributes(path.c_str()) != plat::kInvalidAttributes; }

bool PictureDecodes(const std::u16string& path) {
  Surface probe;
  SurfaceInit(probe);
  const Display format{};  // any format: only whether it decodes counts
  const bool decodes = LoadImage(probe, format, path.c_str(), FitBox, 16, 16);
  SurfaceFree(probe);
  return decodes;
}

// The album metadata of a track through the shared probe, its whole sequence under the probe's lock.
void ReadAlbumTags(const char16_t* track, AlbumEntry& entry, const char16_t* scratch) {
  TagInfo info = {};
  const bool fast = entry.table ? entry.table->fastPicture : AppSettings().FastAlbumPic != 0;
  ProbeLock();
  ProbeOpen(track);
  ProbeReadTags(&info, fast, scratch);
  ProbeClose();
  ProbeUnlock();
  SetAlbumText(entry.album, info.album);
  SetAlbumText(entry.artist, info.artist);
}

}  // namespace

std::u16string NowPlayingCoverPicture(const std::u16string& folder) {
  std::u16string found;
  if (AppSettings().AlwaysLoadEmbedAlbumPic != 1 && ScanFolderCovers(folder, &found)) return found;
  return ScratchPictures().EmbeddedCoverFile;
}

bool ReadTrackInfo(MediaProbe* probe, const char16_t* track, TagInfo* info) {
  LogDebug(u"GetMInfo: %s", track);
  *info = TagInfo{};
  if (!probe) return false;
  const Settings& settings = AppSettings();
  const bool fast = settings.FastAlbumPic != 0;
  const std::u16string folder = ParentFolder(track);
  std::u16string found;
  if (settings.AlwaysLoadEmbedAlbumPic == 0 && ScanFolderCovers(folder, &found)) {
    ProbeReadTags(info, fast, u"");
  } else {
    const std::u16string& scratch = ScratchPictures().EmbeddedCoverFile;
    plat::DeleteFile(scratch.c_str());
    ProbeReadTags(info, fast, scratch.c_str());
    // Only a picture that decodes becomes the folder's cover: an empty or broken
    // embedded picture would hide every other track's good one for ever.
    if (!scratch.empty() && Exists(scratch) && PictureDecodes(scratch))
      CopyCoverToFolder(scratch, folder, ListedFolderIdentity(folder));
  }
  if (info->title[0]) return true;
  TitleFromPath(track, info->title, kTagTextCapacity);
  return info->album[0] != 0 || info->artist[0] != 0;
}

void ReadAlbumInfo(const char16_t* track, AlbumEntry& entry, const char16_t* scratch) {
  LogDebug(u"GetAFInfo: %s", track);
  // Without this, a track with no embedded picture would leave the previous album's picture in the
  // scratch file.
  plat::DeleteFile(scratch);
  ReadAlbumTags(track, entry, scratch);
}

void ReadAlbumInfoNoPicture(const char16_t* track, AlbumEntry& entry) {
  LogDebug(u"GetAFNPInfo: %s", track);
  ReadAlbumTags(track, entry, u"");
}
