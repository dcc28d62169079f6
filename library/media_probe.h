// The media probe: opens a music file, decides whether it is MPEG audio or a
// WAVE file the codec manager can decode, and gives its duration and tags.
// One probe serves the whole program; the window thread and the cover-cache
// thread share it under its recursive lock.
#pragma once
#include <cstdint>
#include <mutex>
#include <string>

#include "library/locked_file.h"
#include "library/mpeg_header.h"
#include "library/tags.h"
#include "library/wave_codecs.h"

// kProbeTagLib: a format TagLib reads (the MoreMusicFormats setting); its length
// and tags are read once at the open.
enum : int { kProbeNone = 0, kProbeMpeg = 1, kProbeWave = 3, kProbeTagLib = 4 };

struct MediaProbe {
  LockedFile file;
  std::u16string path;
  int type = kProbeNone;
  FrameHeader firstFrame{};
  uint32_t totalSamples = 0;
  uint32_t sampleRate = 0;
  CodecStream codecStream;
  bool haveSourceFormat = false;
  int64_t dataOffset = 0;
  int64_t dataSize = 0;
  uint32_t tagLibDurationMs = 0;
  bool tagLibTagged = false;
  TagInfo tagLibTags{};
  std::recursive_mutex probeLock;
};
MediaProbe& Probe();
// Start-up and tests: nothing open, every field cleared (the same as ProbeClose).
void ResetMediaProbe();

// A caller's whole open-query-close sequence holds the probe lock.
void ProbeLock();
void ProbeUnlock();

bool ProbeOpen(const char16_t* path);
void ProbeClose();
uint32_t ProbeDurationMs();
bool ProbeReadTags(TagInfo* info, bool fastPicture, const char16_t* picturePath);
// The same on a probe of the caller's own.
bool ProbeOpenOf(MediaProbe& probe, const char16_t* path);
void ProbeCloseOf(MediaProbe& probe);
uint32_t ProbeDurationOf(MediaProbe& probe);
// A file's duration by a probe of its own (the shared one is not touched); 0
// when the file is no media the probe knows.
uint32_t MediaFileDurationMs(const char16_t* path);

bool SniffMpegAudio(const char16_t* path);
// The sniff over the first bytes of a file (at most kSniffBytes are looked at),
// and over a file just opened (read from its current position, the start).
constexpr uint32_t kSniffBytes = 4096;
bool SniffMpegBytes(const uint8_t* bytes, size_t count);
bool SniffMpegFile(LockedFile& file);
// From the file position: the position of the next plausible frame header (the
// file is left there), or kNoPosition.
int64_t FindFrameSync(LockedFile& file);
// From position from on (the start of the file unless given): the position of the
// first header that the header one frame length later confirms (same version,
// layer and sample rate), with that header; kNoPosition when the search ends or a
// read comes up short.
int64_t FindFirstFrame(LockedFile& file, FrameHeader* first, int64_t from = 0);
// Where the audio of an MPEG file begins: after the ID3v2 tag at its start when
// the tag's size lies inside the file (and after the tags that directly follow it,
// up to a few); else 0.
int64_t Id3v2TagEnd(LockedFile& file, int64_t fileSize);
// Whether the file's last 128 bytes (after position from) are an ID3v1 tag.
bool HasId3v1Tag(LockedFile& file, int64_t fileSize, int64_t from);

// The two stream paths of ProbeOpen (the file is already open in the probe).
bool ProbeMpegDuration(MediaProbe& probe);
bool ProbeWave(MediaProbe& probe);
