// The two small files the player keeps in a music folder: "orvane1.tag" with the
// album and artist texts, and "orvane2.tag" with the rows of the folder's track
// list (position, title, whole seconds). Other installations read and write the
// same files, so the bytes stay exactly as they always were: no signature, no
// version, UTF-16LE texts with a one-byte length that counts their zero character.
//
// Writers never produce a file that reads back wrong: a text longer than 126
// characters is cut to 126 before its length byte is written, and a file that
// cannot be written whole is removed again, so a read-only folder or a full disk
// leaves the folder as it was. A file that already exists is never replaced, and
// a name that is a symbolic link is never written through.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr const char16_t* kAlbumTagFileName = u"orvane1.tag";
constexpr const char16_t* kTrackListCacheFileName = u"orvane2.tag";
// The longest text whose length byte ((characters + 1) x 2) still fits in 8 bits.
constexpr size_t kCacheTextMaxChars = 126;
// Text fields the readers fill: one length byte reads at most 255 bytes, so 128
// characters and the terminator always fit.
constexpr size_t kAlbumTextChars = 255;
constexpr size_t kTrackRowTitleChars = 130;

// folder + "\" + name, or "\" + name for the root; false when too long for a path.
bool CacheFilePath(const std::u16string& folder, const char16_t* name, std::u16string* path);

// orvane1.tag as bytes: L1, album with its zero, L2, artist with its zero.
std::vector<uint8_t> EncodeAlbumTag(const char16_t* album, const char16_t* artist);
// Reads the bytes as the player does: L1 bytes into the cleared album field, L2
// bytes into the cleared artist field (both hold kAlbumTextChars), stopping where
// the bytes end. The fields always end with a zero character.
void ParseAlbumTag(const uint8_t* bytes, size_t size, char16_t* album, char16_t* artist);
// The folder's orvane1.tag: false when it does not open for reading (the fields
// are then untouched); once it opens it counts as read, however short.
bool ReadAlbumTagFile(const std::u16string& folder, char16_t* album, char16_t* artist);
// Creates the folder's orvane1.tag; false (and nothing left behind) when it exists
// already or cannot be written whole.
bool WriteAlbumTagFile(const std::u16string& folder, const char16_t* album, const char16_t* artist);

// One row of a track list cache.
struct TrackListRow {
  int32_t position = 0;  // 1-based
  char16_t title[kTrackRowTitleChars] = {};
  uint32_t seconds = 0;  // whole seconds; 0 when the length is unknown
};

// orvane2.tag as bytes: N = low 8 bits of the row count, then one record per row
// (position low 8 bits, L, title with its zero, seconds big-endian).
std::vector<uint8_t> EncodeTrackList(const std::vector<TrackListRow>& rows);
// Reads the records of the bytes, at most maxRows of them. The count byte holds only
// the low 8 bits of the number of rows (a folder of 300 tracks stores 44), and every
// writer writes all rows, so the records are read to the end of the bytes; a record
// cut short by the end is dropped. A row's position is its position byte with the
// higher bits its place in the file gives (the byte of row 257 is 1: it is 257).
// Returns the number of rows read.
size_t ParseTrackList(const uint8_t* bytes, size_t size, size_t maxRows, std::vector<TrackListRow>* rows);
// The folder's orvane2.tag: false when it does not open for reading.
bool ReadTrackListFile(const std::u16string& folder, size_t maxRows, std::vector<TrackListRow>* rows);
// Creates the folder's orvane2.tag with the rows; false (and nothing left behind)
// when it exists already or cannot be written whole.
bool WriteTrackListFile(const std::u16string& folder, const std::vector<TrackListRow>& rows);
