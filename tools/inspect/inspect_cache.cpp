// orvane-inspect cache DIR: what the two cache files of a music folder hold, read
// as the player reads them: orvane1.tag as {"file", "album", "artist"}, then
// orvane2.tag as {"file", "N"} (its count byte) and one {"position", "title",
// "duration"} per record. A file that does not open gives {"file", "present": false}.
// DIR is a host path; without --device-root the device root is "/" and DIR is its
// own device path.
#include <string>
#include <vector>

#include "library/album_cache_files.h"
#include "platform/files.h"
#include "tools/inspect/inspect.h"

namespace {

// The file's bytes through the device's file system (its names in any letter case).
bool ReadCacheFile(const std::u16string& folder, const char16_t* name, std::vector<uint8_t>* bytes) {
  std::u16string path;
  if (!CacheFilePath(folder, name, &path)) return false;
  plat::FileHandle file = plat::CreateFile(path.c_str(), plat::GENERIC_READ, plat::FILE_SHARE_READ,
                                           plat::OPEN_EXISTING, plat::FILE_ATTRIBUTE_NORMAL);
  if (file == plat::kInvalidFile) return false;
  const int64_t size = plat::FileSize(file);
  bytes->assign(size > 0 && size < (64 << 20) ? static_cast<size_t>(size) : 0, 0);
  uint32_t read = 0;
  plat::ReadFile(file, bytes->data(), static_cast<uint32_t>(bytes->size()), &read);
  bytes->resize(read);
  plat::CloseFile(file);
  return true;
}

int RunCache(const InspectArgs& args) {
  if (args.positional.size() != 1) return InspectError("usage: cache DIR", 2);
  std::u16string folder;
  if (!InspectInputFolder(args.positional[0], &folder)) return 1;
  std::vector<uint8_t> bytes;
  if (ReadCacheFile(folder, kAlbumTagFileName, &bytes)) {
    char16_t album[kAlbumTextChars], artist[kAlbumTextChars];
    ParseAlbumTag(bytes.data(), bytes.size(), album, artist);
    JsonLine()
        .Add("file", "orvane1.tag")
        .Add("album", std::u16string(album))
        .Add("artist", std::u16string(artist))
        .Print();
  } else {
    JsonLine().Add("file", "orvane1.tag").AddBool("present", false).Print();
  }
  if (ReadCacheFile(folder, kTrackListCacheFileName, &bytes)) {
    std::vector<TrackListRow> rows;
    ParseTrackList(bytes.data(), bytes.size(), bytes.size(), &rows);
    JsonLine().Add("file", "orvane2.tag").Add("N", bytes.empty() ? 0 : int(bytes[0])).Print();
    for (const TrackListRow& row : rows)
      JsonLine()
          .Add("position", row.position)
          .Add("title", std::u16string(row.title))
          .Add("duration", row.seconds)
          .Print();
  } else {
    JsonLine().Add("file", "orvane2.tag").AddBool("present", false).Print();
  }
  return 0;
}

}  // namespace

ORVANE_INSPECT_COMMAND("cache", "", "DIR  (host path; device root \"/\" unless --device-root DIR)", RunCache);
