// A fresh program for the cover and cache-file tests: a device root with a
// program folder "\prog" (the scratch pictures), a registry in its own config
// folder, a memory display with the layout of its size, a default cover, and the
// log captured. Generated music files and solid-colour pictures to put in it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tests/library/fixtures.h"

struct CoverWorld {
  TempRoot root;
  std::string config;
  // The default cover's colour (RGB565), distinct from every generated picture.
  static constexpr uint16_t kDefaultCoverPixel = 0x4208;

  explicit CoverWorld(int screenWidth = 320, int screenHeight = 480);
  ~CoverWorld();
  CoverWorld(const CoverWorld&) = delete;
  CoverWorld& operator=(const CoverWorld&) = delete;

  // The "CurrentAlbum" value as stored, or "(absent)".
  std::string CurrentAlbum() const;
  // The log lines captured so far (UTF-8), and whether one equals text.
  std::vector<std::string> Lines() const;
  bool Logged(const std::string& text) const;
  void ClearLog() const;
};

// The now-playing sequence of a track change: the probe opened on the track, its
// tags read (ReadTrackInfo's answer returned), the probe closed, then the cover of
// its folder.
struct TagInfo;
bool PlayTrackInfoAndCover(const std::u16string& track, TagInfo* info);

// A PNG picture of one colour.
Bytes SolidPng(int width, int height, uint8_t r, uint8_t g, uint8_t b);
// The colour as the RGB565 display packs it.
uint16_t Pixel565(uint8_t r, uint8_t g, uint8_t b);

// An MPEG file with an ID3v2.3 tag of the texts given (empty: no frame) and, when
// picture is not empty, an APIC frame holding it; frames CBR frames of audio.
Bytes TaggedMp3(const std::string& title, const std::string& artist, const std::string& album,
                const Bytes& picture = {}, int frames = 4);

// While it lives, a folder of the device root cannot be written to (nothing can
// be created or removed in it), also for a test running as root: the folder is
// made read-only and, for root, the calling thread's file-system user becomes
// "nobody" (which drops root's right to write anywhere). The device root and the
// program folder stay usable. Only for tests that run on one thread.
struct UnwritableFolder {
  UnwritableFolder(const TempRoot& root, const std::string& relative);
  ~UnwritableFolder();
  std::string folder;
  std::string rootFolder;
  bool changedUser = false;
};

// While it lives, no write may take a file past limit bytes (a full disk): the
// write fails instead of the process getting a signal.
struct FileSizeLimit {
  explicit FileSizeLimit(uint64_t limit);
  ~FileSizeLimit();
  uint64_t saved[2];
};
