// Tags, length and embedded picture of the formats TagLib reads (FLAC, Ogg
// Vorbis/FLAC/Opus, MP4, ASF, and the WAVE and MP3 tags the program's own reader
// does not know: RIFF INFO lists, "id3 " chunks, APE tags).
#pragma once
#include <cstdint>

#include "library/tags.h"

// What TagLib read from one file.
struct TagLibRead {
  bool tagged = false;       // the file has a tag TagLib understood
  bool pictureFound = false;  // an embedded picture was written to the picture path
  uint32_t durationMs = 0;   // 0 when the length is unknown
};

// Reads the file at the device path by its extension (Ogg files by content: FLAC,
// Vorbis or Opus inside). onlyEmpty false: title, artist, album, year and track
// come from the tag; true: only the fields still empty or 0 are filled. With a
// picture path the front cover (else the first picture) is written there exactly
// as stored; a file without a picture leaves the path untouched. False when the
// file is not a valid file of its format.
bool ReadTagLibFile(const char16_t* path, TagInfo* info, bool onlyEmpty, const char16_t* picturePath,
                    TagLibRead* read);
// A .mp4 file holds at least one sound track and no video track.
bool IsAudioOnlyMp4(const char16_t* path);
// Where the program's own reader found no title in an .mp3, .mp2 or .wav file
// (found: what it answered), TagLib's reader fills the empty fields and, when the
// picture path names no file yet, the picture. Only with the MoreMusicFormats
// setting; returns found, or true when TagLib found a tag.
bool CompleteTagsThroughTagLib(const char16_t* path, TagInfo* info, const char16_t* picturePath, bool found);
