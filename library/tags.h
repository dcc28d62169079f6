// ID3 tags: ID3v2 (2.2, 2.3, 2.4) read in one pass over the tag held in memory,
// ID3v1 when there is no usable ID3v2 tag, and the embedded picture.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/files.h"

constexpr int kTagTextCapacity = 255;
// What a real file carries: a larger ID3v2 tag is not read, and a larger embedded
// picture is not written (its picture file stays empty).
constexpr uint32_t kMaxTagBytes = 64u << 20;
constexpr size_t kMaxPictureBytes = 32u << 20;

struct TagInfo {
  char16_t title[kTagTextCapacity];
  char16_t artist[kTagTextCapacity];
  char16_t album[kTagTextCapacity];
  int32_t year;
  int32_t track;
};

// picturePath null or empty: no picture is extracted.
bool ReadTags(const char16_t* path, TagInfo* info, bool fastPicture, const char16_t* picturePath);
// The same on a file that is already open for reading.
bool ReadTagsOfFile(plat::FileHandle file, TagInfo* info, bool fastPicture, const char16_t* picturePath);
bool ReadId3v2(plat::FileHandle file, TagInfo* info, bool fastPicture, const char16_t* picturePath);
bool ReadId3v1(plat::FileHandle file, TagInfo* info);

// Walks the frames of a whole tag (10-byte header included) in memory.
bool WalkId3v2Frames(const uint8_t* tag, size_t length, TagInfo* info, bool fastPicture,
                     const char16_t* picturePath);

// Text frame payloads (encoding byte first) and UTF-8.
bool DecodeTextFrame(const uint8_t* payload, uint32_t length, char16_t* out, int capacity);
int DecodeUtf8(const uint8_t* bytes, char16_t* out, int capacity);

// The title derived from a path: the name after the last backslash without its
// last four characters; empty for a file directly in the root folder.
void TitleFromPath(const char16_t* path, char16_t* out, size_t capacity);
