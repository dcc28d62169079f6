// Which file names are music. The phone's program knew .mp3, .mp2, .wma and .wav;
// with the MoreMusicFormats setting FLAC, Ogg (Vorbis, FLAC or Opus inside),
// Opus, AAC in MP4 and WMA are music too, their tags, lengths and pictures read
// through TagLib.
#pragma once
#include <cstddef>
#include <string>

enum class MusicFormat : unsigned char {
  None,
  Mpeg,  // .mp3, .mp2: the program's own MPEG probe and ID3 reader
  Wave,  // .wav: the program's own WAVE probe and ID3 reader
  Wma,   // .wma: a name the phone's list showed, read by TagLib with the setting on
  Flac,  // .flac
  Ogg,   // .ogg, .oga
  Opus,  // .opus
  Mp4,   // .m4a, and .mp4 holding audio only
};

// The format the name's extension gives (letters in any ASCII case), counting the
// new extensions only when moreFormats is true.
MusicFormat MusicFormatOfName(const char16_t* name, bool moreFormats);
// The MoreMusicFormats setting.
bool MoreMusicFormatsOn();
// Whether the file's tags, length and picture are read through TagLib: the new
// formats and .wma, with the setting on.
bool ReadThroughTagLib(const char16_t* path);
// The length of the name's music extension with its dot: 5 for .flac and .opus
// with the setting on, else 4 (what the derived title drops).
size_t MusicExtensionLength(const char16_t* name);
// The extension test that the name cannot settle alone: a .mp4 name is music
// only when the file holds audio and no video.
bool IsMusicEntry(const std::u16string& folder, const char16_t* name);
