// ID3v1 tags (the last 128 bytes of a file), the tag read of an open file and the
// title derived from a path.
#include <cstring>

#include "library/ansi_text.h"
#include "library/music_formats.h"
#include "library/tags.h"

// The fields sit at fixed offsets behind the "TAG" mark. info is written only after that mark is
// found, so a false return leaves it unchanged.
bool ReadId3v1(plat::FileHandle file, TagInfo* info) {
  uint8_t tag[128];
  uint32_t got = 0;
  if (plat::SeekFile(file, -128, plat::FILE_END) < 0) return false;
  if (!plat::ReadFile(file, tag, 128, &got) || got < 128) return false;
  if (tag[0] != 'T' || tag[1] != 'A' || tag[2] != 'G') return false;
  // The fifth byte stays zero and ends the four year digits.
  char year[5] = {};
  std::memcpy(year, tag + 93, 4);
  info->year = BytesToInt(year);
  AnsiFieldToWide(tag + 63, info->album);
  AnsiFieldToWide(tag + 33, info->artist);
  AnsiFieldToWide(tag + 3, info->title);
  // A zero at 125 marks byte 126 as the track number; otherwise both bytes are comment text and
  // info->track keeps its value.
  if (tag[125] == 0) info->track = tag[126];
  return true;
}

bool ReadTagsOfFile(plat::FileHandle file, TagInfo* info, bool fastPicture, const char16_t* picturePath) {
  // ReadId3v2 fails before it stores anything, so fields of the two tags never mix.
  return ReadId3v2(file, info, fastPicture, picturePath) || ReadId3v1(file, info);
}

void TitleFromPath(const char16_t* path, char16_t* out, size_t capacity) {
  if (capacity == 0) return;
  out[0] = 0;
  size_t length = 0;
  while (path[length]) ++length;
  // The search from the end stops before the first two characters.
  size_t slash = 0;
  bool found = false;
  for (size_t i = length; i-- > 2;) {
    if (path[i] == u'\\') {
      slash = i;
      found = true;
      break;
    }
  }
  if (!found) return;
  size_t start = slash + 1;
  const size_t extension = MusicExtensionLength(path);
  if (length - start <= extension) return;
  size_t n = length - start - extension;
  if (n > capacity - 1) n = capacity - 1;
  for (size_t i = 0; i < n; ++i) out[i] = path[start + i];
  out[n] = 0;
}
