// The readers of the two cache files of a music folder, orvane1.tag and
// orvane2.tag, over hostile bytes: in memory, and from the files in a folder.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "fuzz/library/fuzz_file.h"
#include "library/album_cache_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  char16_t album[kAlbumTextChars], artist[kAlbumTextChars];
  ParseAlbumTag(data, size, album, artist);
  std::vector<TrackListRow> rows;
  ParseTrackList(data, size, 4096, &rows);
  // What was read can be written again and reads back as many rows.
  const std::vector<uint8_t> again = EncodeTrackList(rows);
  std::vector<TrackListRow> reread;
  if (ParseTrackList(again.data(), again.size(), 4096, &reread) != rows.size()) __builtin_trap();

  if (FuzzRoot().empty()) return 0;
  if (WriteFuzzFileNamed("orvane1.tag", data, size)) ReadAlbumTagFile(u"\\", album, artist);
  if (WriteFuzzFileNamed("orvane2.tag", data, size)) ReadTrackListFile(u"\\", 300, &rows);
  unlink((FuzzRoot() + "/orvane1.tag").c_str());
  unlink((FuzzRoot() + "/orvane2.tag").c_str());
  return 0;
}
