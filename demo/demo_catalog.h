// What the demo library holds: a dozen albums by a few artists, one folder each
// under the artist's folder, every album with its own music, tag version, file
// format and kind of cover, so that every way the player finds a cover shows.
#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "demo/demo_cover.h"
#include "demo/demo_synth.h"

enum class DemoCoverFiles : uint8_t {
  None,                   // no picture anywhere: the default cover
  FolderJpg,              // folder.jpg
  CoverJpg,               // cover.jpg
  FolderAndCover,         // folder.jpg and a different cover.jpg: folder.jpg is shown
  AlbumArtLargeAndSmall,  // AlbumArt_{id}_Large.jpg and AlbumArt_{id}_Small.jpg: the large one
  AlbumArtSmall,          // only AlbumArt_{id}_Small.jpg
  EmbeddedJpeg,           // only in the tracks' ID3v2.3 tags, as JPEG
  EmbeddedPng,            // only in the tracks' ID3v2.3 tags, as PNG
};

enum class DemoFormat : uint8_t {
  Cbr,   // MP3 at the album's constant bit rate, no header frame
  Vbr,   // MP3 at a variable bit rate with a Xing header frame
  Wave,  // 16-bit PCM WAVE at 22050 Hz, no tag
};

struct DemoTrack {
  int number;
  const char* title;   // UTF-8
  const char* artist;  // null: the album's artist
  DemoFormat format;
  int tagVersion;      // 3 or 4 (ID3v2.3 / 2.4); not used for WAVE
  DemoTune tune;
};

struct DemoAlbum {
  const char* folder;  // relative, '/' between the artist's and the album's folder
  const char* title;
  const char* artist;  // the album artist ("Various Artists" for the compilation)
  const char* genre;
  int year;
  int cbrKbps;
  DemoCoverFiles cover;
  DemoCoverStyle style;
  DemoCoverStyle otherStyle;  // cover.jpg of FolderAndCover
  std::span<const DemoTrack> tracks;
};

std::span<const DemoAlbum> DemoAlbums();

// Track files are named "NN Title.mp3" (".wav" for WAVE).
std::string DemoTrackFileName(const DemoTrack& track);
const char* DemoTrackArtist(const DemoAlbum& album, const DemoTrack& track);
int DemoTrackRate(const DemoTrack& track);
// The length of the generated music in seconds.
double DemoTrackSeconds(const DemoTrack& track);

// The AlbumArt file names of the album at the index (a fixed id per album).
std::string DemoAlbumArtName(size_t albumIndex, bool large);

// Cover sizes: folder.jpg and cover.jpg, the large and small AlbumArt files, pictures in tags.
constexpr int kDemoFolderCoverSize = 300;
constexpr int kDemoAlbumArtLargeSize = 200;
constexpr int kDemoAlbumArtSmallSize = 75;
constexpr int kDemoEmbeddedCoverSize = 200;
