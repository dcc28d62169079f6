// The album tag file and the track list cache file: bytes in, bytes out.
#include "library/album_cache_files.h"

#include <algorithm>
#include <cstring>

#include "library/cache_place.h"
#include "library/scan.h"
#include "platform/files.h"
#include "platform/text.h"

namespace {

// The largest orvane1.tag the reader looks at: two length bytes and two texts of
// at most 255 bytes each.
constexpr size_t kAlbumTagMaxBytes = 2 + 255 + 255;
// The largest record of orvane2.tag: position, length, 255 title bytes, seconds.
constexpr size_t kTrackRecordMaxBytes = 2 + 255 + 4;

// The characters of a text a length byte can hold, without splitting a surrogate pair.
size_t StoredLength(const char16_t* text) {
  size_t n = text ? plat::TextLength(text) : 0;
  if (n <= kCacheTextMaxChars) return n;
  n = kCacheTextMaxChars;
  if (text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF) --n;
  return n;
}

// Length byte, the characters, the zero character.
void PutText(std::vector<uint8_t>& out, const char16_t* text) {
  const size_t n = StoredLength(text);
  out.push_back(static_cast<uint8_t>((n + 1) * 2));
  for (size_t i = 0; i < n; ++i) {
    out.push_back(static_cast<uint8_t>(text[i] & 0xFF));
    out.push_back(static_cast<uint8_t>(text[i] >> 8));
  }
  out.push_back(0);
  out.push_back(0);
}

// count bytes (at most 255) of little-endian UTF-16 into a cleared field of at
// least 129 characters; an odd last byte is the low half of its character.
void TakeText(const uint8_t* bytes, size_t count, char16_t* field, size_t capacity) {
  std::fill(field, field + capacity, u'\0');
  for (size_t i = 0; i < count; ++i) {
    if (i % 2 == 0) field[i / 2] = bytes[i];
    else field[i / 2] = static_cast<char16_t>(field[i / 2] | (bytes[i] << 8));
  }
}

// Reads at most limit bytes of a file that opens for reading; false when it does not open.
bool ReadWhole(const std::u16string& path, size_t limit, std::vector<uint8_t>* bytes) {
  plat::FileHandle file =
      plat::CreateFile(path.c_str(), plat::GENERIC_READ, plat::FILE_SHARE_READ, plat::OPEN_EXISTING,
                       plat::FILE_ATTRIBUTE_NORMAL);
  if (file == plat::kInvalidFile) return false;
  // Never more than the file holds, so a limit far above it allocates nothing.
  const int64_t size = plat::FileSize(file);
  if (size < 0) limit = 0;
  else if (static_cast<uint64_t>(size) < limit) limit = static_cast<size_t>(size);
  bytes->assign(limit, 0);
  uint32_t read = 0;
  plat::ReadFile(file, bytes->data(), static_cast<uint32_t>(limit), &read);
  bytes->resize(read);
  plat::CloseFile(file);
  return true;
}

}  // namespace

bool CacheFilePath(const std::u16string& folder, const char16_t* name, std::u16string* path) {
  std::u16string own, kept;
  const bool hasOwn = JoinPath(folder, name, &own);
  const std::u16string place = CachePlaceFolder(folder);
  const bool hasKept = !place.empty() && JoinPath(place, name, &kept);
  auto there = [](const std::u16string& p) { return plat::GetFileAttributes(p.c_str()) != plat::kInvalidAttributes; };
  // Where the file is (the cache place first when it keeps every folder's), else
  // where it would be written.
  const bool always = CachePlaceAlways() && hasKept;
  if (always && there(kept)) *path = kept;
  else if (hasOwn && there(own)) *path = own;
  else if (hasKept && there(kept)) *path = kept;
  else if (always) *path = kept;
  else if (hasOwn) *path = own;
  else return false;
  return true;
}

std::vector<uint8_t> EncodeAlbumTag(const char16_t* album, const char16_t* artist) {
  std::vector<uint8_t> out;
  PutText(out, album);
  PutText(out, artist);
  return out;
}

void ParseAlbumTag(const uint8_t* bytes, size_t size, char16_t* album, char16_t* artist) {
  std::fill(album, album + kAlbumTextChars, u'\0');
  std::fill(artist, artist + kAlbumTextChars, u'\0');
  if (size == 0) return;
  const size_t l1 = bytes[0];
  const size_t albumBytes = std::min(l1, size - 1);
  TakeText(bytes + 1, albumBytes, album, kAlbumTextChars);
  const size_t next = 1 + l1;
  if (next >= size) return;
  const size_t l2 = bytes[next];
  TakeText(bytes + next + 1, std::min(l2, size - next - 1), artist, kAlbumTextChars);
}

bool AlbumTagWhole(const uint8_t* bytes, size_t size) {
  if (size == 0) return false;
  const size_t next = 1 + size_t{bytes[0]};
  return next < size && next + 1 + size_t{bytes[next]} <= size;
}

bool ReadAlbumTagFile(const std::u16string& folder, char16_t* album, char16_t* artist, bool* torn) {
  if (torn) *torn = false;
  std::u16string path;
  std::vector<uint8_t> bytes;
  if (!CacheFilePath(folder, kAlbumTagFileName, &path) || !ReadWhole(path, kAlbumTagMaxBytes, &bytes)) return false;
  if (!AlbumTagWhole(bytes.data(), bytes.size())) {
    if (torn) *torn = true;
    return false;
  }
  ParseAlbumTag(bytes.data(), bytes.size(), album, artist);
  return true;
}

bool WriteAlbumTagFile(const std::u16string& folder, const char16_t* album, const char16_t* artist,
                       const plat::FindFolder& listed, ExistingFile existing) {
  const std::vector<uint8_t> bytes = EncodeAlbumTag(album, artist);
  return WriteFolderFile(folder, listed, kAlbumTagFileName, bytes.data(), bytes.size(), existing);
}

std::vector<uint8_t> EncodeTrackList(const std::vector<TrackListRow>& rows) {
  std::vector<uint8_t> out;
  out.push_back(static_cast<uint8_t>(rows.size() & 0xFF));
  for (const TrackListRow& row : rows) {
    out.push_back(static_cast<uint8_t>(row.position & 0xFF));
    PutText(out, row.title);
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(row.seconds >> shift));
  }
  return out;
}

size_t ParseTrackList(const uint8_t* bytes, size_t size, size_t maxRows, std::vector<TrackListRow>* rows) {
  rows->clear();
  size_t pos = 1;  // after the count byte
  while (rows->size() < maxRows && pos + 2 <= size) {
    const uint8_t position = bytes[pos];
    const size_t length = bytes[pos + 1];
    if (size - pos - 2 < length + 4) break;  // the last record is cut short
    TrackListRow row;
    const size_t number = rows->size() + 1;
    row.position = position == (number & 0xFF) ? static_cast<int32_t>(number) : position;
    TakeText(bytes + pos + 2, length, row.title, kTrackRowTitleChars);
    const uint8_t* s = bytes + pos + 2 + length;
    row.seconds = (uint32_t(s[0]) << 24) | (uint32_t(s[1]) << 16) | (uint32_t(s[2]) << 8) | uint32_t(s[3]);
    rows->push_back(row);
    pos += 2 + length + 4;
  }
  return rows->size();
}

bool TrackListWhole(const uint8_t* bytes, size_t size) {
  if (size == 0) return false;
  size_t pos = 1, records = 0;
  while (pos < size) {
    if (size - pos < 2 || size - pos - 2 < size_t{bytes[pos + 1]} + 4) return false;  // cut short
    pos += 2 + size_t{bytes[pos + 1]} + 4;
    ++records;
  }
  return (records & 0xFF) == bytes[0];
}

bool ReadTrackListFile(const std::u16string& folder, size_t maxRows, std::vector<TrackListRow>* rows, bool* torn) {
  if (torn) *torn = false;
  std::u16string path;
  std::vector<uint8_t> bytes;
  rows->clear();
  const size_t most = (UINT32_MAX - 1) / kTrackRecordMaxBytes;
  const size_t limit = 1 + std::min(maxRows, most) * kTrackRecordMaxBytes;
  if (!CacheFilePath(folder, kTrackListCacheFileName, &path) || !ReadWhole(path, limit, &bytes)) return false;
  // Fewer than maxRows records: the file was read to its end, so it must be whole.
  if (ParseTrackList(bytes.data(), bytes.size(), maxRows, rows) < maxRows &&
      !TrackListWhole(bytes.data(), bytes.size())) {
    rows->clear();
    if (torn) *torn = true;
    return false;
  }
  return true;
}

bool WriteTrackListFile(const std::u16string& folder, const std::vector<TrackListRow>& rows,
                        const plat::FindFolder& listed, ExistingFile existing) {
  const std::vector<uint8_t> bytes = EncodeTrackList(rows);
  return WriteFolderFile(folder, listed, kTrackListCacheFileName, bytes.data(), bytes.size(), existing);
}
