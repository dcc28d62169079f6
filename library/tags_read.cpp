// The tag read of a music file by path: the program's own ID3 reader for .mp3,
// .mp2 and .wav, TagLib for the other formats (with the MoreMusicFormats setting),
// and TagLib again where the own reader found no title.
#include "library/music_formats.h"
#include "library/tags.h"
#include "library/taglib_tags.h"

bool ReadTags(const char16_t* path, TagInfo* info, bool fastPicture, const char16_t* picturePath) {
  if (ReadThroughTagLib(path)) {
    TagLibRead read;
    return ReadTagLibFile(path, info, false, picturePath, &read) && read.tagged;
  }
  plat::FileHandle file = plat::CreateFile(path, plat::GENERIC_READ, plat::FILE_SHARE_READ, plat::OPEN_EXISTING,
                                           plat::FILE_ATTRIBUTE_NORMAL);
  if (file == plat::kInvalidFile) return false;
  const bool ok = ReadTagsOfFile(file, info, fastPicture, picturePath);
  plat::CloseFile(file);
  return CompleteTagsThroughTagLib(path, info, picturePath, ok);
}

bool CompleteTagsThroughTagLib(const char16_t* path, TagInfo* info, const char16_t* picturePath, bool found) {
  if (!MoreMusicFormatsOn() || info->title[0]) return found;
  // A picture the own reader wrote stays: TagLib's is written only where none is.
  const bool pictureWritten =
      picturePath && picturePath[0] && plat::GetFileAttributes(picturePath) != plat::kInvalidAttributes;
  TagLibRead read;
  if (!ReadTagLibFile(path, info, true, pictureWritten ? nullptr : picturePath, &read)) return found;
  return found || read.tagged;
}
