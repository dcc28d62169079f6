// The two small files the player keeps in a music folder: "orvane1.tag" with the
// album and artist texts, and "orvane2.tag" with the rows of the folder's track
// list (position, title, whole seconds). Other installations read and write the
// same files, so the bytes stay exactly as they always were: no signature, no
// version, UTF-16LE texts with a one-byte length that counts their zero character.
//
// Writers never produce a file that reads back wrong: a text longer than 126
// characters is cut to 126 before its length byte is written, and a file appears
// under its name only whole (written under a temporary name and renamed, see
// library/folder_write.h), so a kill, a read-only folder or a full disk leaves the
// folder as it was. A file that already exists is never replaced, except one that
// does not read back whole (torn by an older writer), and a name that is a
// symbolic link is never written through. A torn file reads as absent.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "library/folder_write.h"

constexpr const char16_t* kAlbumTagFileName = u"orvane1.tag";
constexpr const char16_t* kTrackListCacheFileName = u"orvane2.tag";
// The longest text whose length byte ((characters + 1) x 2) still fits in 8 bits.
constexpr size_t kCacheTextMaxChars = 126;
// Text fields the readers fill: one length byte reads at most 255 bytes, so 128
// characters and the terminator always fit.
constexpr size_t kAlbumTextChars = 255;
constexpr size_t kTrackRowTitleChars = 130;

// Where the folder's cache file of that name is read: folder + "\" + name (or
// "\" + name for the root), or its copy in the cache place (library/cache_place.h)
// when only that one exists or the cache place keeps every folder's files; false
// when too long for a path.
bool CacheFilePath(const std::u16string& folder, const char16_t* name, std::u16string* path);

// orvane1.tag as bytes: L1, album with its zero, L2, artist with its zero.
std::vector<uint8_t> EncodeAlbumTag(const char16_t* album, const char16_t* artist);
// Reads the bytes as the player does: L1 bytes into the cleared album field, L2
// bytes into the cleared artist field (both hold kAlbumTextChars), stopping where
// the bytes end. The fields always end with a zero character.
void ParseAlbumTag(const uint8_t* bytes, size_t size, char16_t* album, char16_t* artist);
// Whether the bytes hold both length bytes and the texts they announce.
bool AlbumTagWhole(const uint8_t* bytes, size_t size);
// The folder's orvane1.tag: false when it does not open for reading or does not
// hold both texts whole (*torn then says it is there but torn); the fields are
// then untouched.
bool ReadAlbumTagFile(const std::u16string& folder, char16_t* album, char16_t* artist, bool* torn = nullptr);
// Creates the folder's orvane1.tag (in the folder the scan listed, see
// WriteFolderFile); false (and nothing left behind) when it exists already (unless
// existing is Replace: a torn one) or cannot be written whole.
bool WriteAlbumTagFile(const std::u16string& folder, const char16_t* album, const char16_t* artist,
                       const plat::FindFolder& listed = {}, ExistingFile existing = ExistingFile::Keep);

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
// Whether the bytes are a whole track list: a count byte, every record complete,
// and as many records as the count byte says (its low 8 bits).
bool TrackListWhole(const uint8_t* bytes, size_t size);
// The folder's orvane2.tag: false when it does not open for reading, or when it
// is torn (*torn then true): a file without its count byte, or whose records end
// cut short or number other than the count byte says, before maxRows were read.
bool ReadTrackListFile(const std::u16string& folder, size_t maxRows, std::vector<TrackListRow>* rows,
                       bool* torn = nullptr);
// Creates the folder's orvane2.tag with the rows, as WriteAlbumTagFile does.
bool WriteTrackListFile(const std::u16string& folder, const std::vector<TrackListRow>& rows,
                        const plat::FindFolder& listed = {}, ExistingFile existing = ExistingFile::Keep);
