// The cover-file search of a music folder and the copy of an extracted picture
// into it.
#include "core/log.h"
#include "library/cache_place.h"
#include "library/cover_art.h"
#include "library/folder_write.h"
#include "library/scan.h"
#include "platform/files.h"

namespace {

// The first entry the enumeration of folder\pattern returns, as folder\name.
bool FirstMatch(const std::u16string& folder, const char16_t* pattern, std::u16string* path) {
  std::u16string wildcard;
  if (!JoinPath(folder, pattern, &wildcard)) return false;
  plat::FindData data;
  plat::FindHandle find = plat::FindFirstFile(wildcard.c_str(), &data);
  if (find == plat::kInvalidFind) return false;
  plat::FindClose(find);
  return JoinPath(folder, data.name, path);
}

// folder\name when it opens for reading.
bool NamedCover(const std::u16string& folder, const char16_t* name, std::u16string* path) {
  std::u16string candidate;
  if (!JoinPath(folder, name, &candidate) || !FileExists(candidate.c_str())) return false;
  *path = std::move(candidate);
  return true;
}

}  // namespace

bool FileExists(const char16_t* path) {
  plat::FileHandle file = plat::CreateFile(path, plat::GENERIC_READ, plat::FILE_SHARE_READ, plat::OPEN_EXISTING,
                                           plat::FILE_ATTRIBUTE_NORMAL);
  const bool exists = file != plat::kInvalidFile;
  if (exists) plat::CloseFile(file);
  LogDebug(u"%s %d", path, exists ? 1 : 0);
  return exists;
}

bool FindAlbumArtFile(const std::u16string& folder, std::u16string* path) {
  return FirstMatch(folder, u"AlbumArt_*_Large.jpg", path) || FirstMatch(folder, u"AlbumArt_*_Small.jpg", path);
}

bool ScanFolderCovers(const std::u16string& folder, std::u16string* path) {
  if (NamedCover(folder, u"folder.jpg", path) || NamedCover(folder, u"cover.jpg", path) ||
      FindAlbumArtFile(folder, path))
    return true;
  // The folder.jpg made from an embedded picture where the folder could not take it.
  const std::u16string place = CachePlaceFolder(folder);
  return !place.empty() && NamedCover(place, u"folder.jpg", path);
}

bool CopyCoverToFolder(const std::u16string& picture, const std::u16string& folder, const plat::FindFolder& listed) {
  // The file system finds a Folder.JPG (or a link of that name) under folder.jpg,
  // and the copy then fails rather than replace it; folder.jpg appears only whole.
  return CopyPictureToFolder(picture, folder, listed, u"folder.jpg", kMaxCoverCopyBytes);
}
