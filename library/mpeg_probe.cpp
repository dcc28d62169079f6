// MPEG audio: the sniff and the duration from the first confirmed frame and its
// Xing or VBRI header (the frame search is in frame_sync.cpp).
#include <cstring>

#include "library/media_probe.h"

namespace {

bool TwoFrames(const uint8_t* bytes, size_t n, size_t i) {
  FrameHeader a, b;
  if (!DecodeFrameHeader(HeaderWord(bytes + i), &a)) return false;
  const size_t j = i + size_t(a.frameLength);
  if (!(j + 4 < n)) return false;
  return DecodeFrameHeader(HeaderWord(bytes + j), &b) && b.version == a.version && b.layer == a.layer &&
         b.sampleRate == a.sampleRate;
}

}  // namespace

bool SniffMpegBytes(const uint8_t* bytes, size_t n) {
  if (n < 4) return false;
  if (!std::memcmp(bytes, "ID3", 3)) return true;
  if (!std::memcmp(bytes, "RIFF", 4)) {
    if (n < 12) return false;
    if (!std::memcmp(bytes + 8, "RMP3", 4)) return true;
    if (!std::memcmp(bytes + 8, "WAVE", 4)) {
      if (n < 16 || std::memcmp(bytes + 12, "fmt ", 4) != 0 || n < 22) return false;
      const unsigned tag = bytes[20] | (bytes[21] << 8);
      return tag == 0x0055 || tag == 0x0050;
    }
    return false;
  }
  for (size_t i = 0; i + 4 < n; ++i)
    if (TwoFrames(bytes, n, i)) return true;
  return false;
}

bool SniffMpegFile(LockedFile& file) {
  static thread_local uint8_t bytes[kSniffBytes];
  uint32_t got = 0;
  LockedFileRead(file, bytes, kSniffBytes, &got);
  return SniffMpegBytes(bytes, got);
}

bool SniffMpegAudio(const char16_t* path) {
  LockedFile file;
  if (!LockedFileOpen(file, path)) return false;
  const bool mpeg = SniffMpegFile(file);
  LockedFileClose(file);
  return mpeg;
}

int64_t Id3v2TagEnd(LockedFile& file, int64_t fileSize) {
  std::lock_guard<std::recursive_mutex> hold(file.lock);
  // A tagger may have put a new tag before an old one: the run of tags is skipped,
  // up to a few (a file of empty tags end to end is searched from the last one).
  constexpr int kMostTags = 8;
  int64_t end = 0;
  for (int n = 0; n < kMostTags; ++n) {
    uint8_t header[10];
    uint32_t got = 0;
    if (LockedFileSeek(file, end, plat::FILE_BEGIN) != end || !LockedFileRead(file, header, 10, &got) || got < 10)
      break;
    if (std::memcmp(header, "ID3", 3) != 0 || header[3] > 4) break;
    // The size bytes combined as the tag reader combines them.
    const int64_t next = end + 10 + ((int64_t(header[6]) << 21) | (int64_t(header[7]) << 14) |
                                     (int64_t(header[8]) << 7) | int64_t(header[9]));
    if (next > fileSize) break;  // a tag claiming more than the file is searched through
    end = next;
  }
  return end;
}

bool HasId3v1Tag(LockedFile& file, int64_t fileSize, int64_t from) {
  std::lock_guard<std::recursive_mutex> hold(file.lock);
  if (fileSize - from < 128) return false;
  uint8_t tag[3];
  uint32_t got = 0;
  return LockedFileSeek(file, fileSize - 128, plat::FILE_BEGIN) != kNoPosition &&
         LockedFileRead(file, tag, 3, &got) && got == 3 && tag[0] == 'T' && tag[1] == 'A' && tag[2] == 'G';
}

bool ProbeMpegDuration(MediaProbe& probe) {
  LockedFile& file = probe.file;
  std::lock_guard<std::recursive_mutex> hold(file.lock);
  const int64_t fileSize = LockedFileSize(file);
  if (fileSize < 0) return false;
  // The frame search starts after the ID3v2 tags (a cover can hold false syncs),
  // unless the first claims more than the file.
  const int64_t tagEnd = Id3v2TagEnd(file, fileSize);
  FrameHeader a{};
  const int64_t pos = FindFirstFrame(file, &a, tagEnd);
  if (pos == kNoPosition) return false;
  probe.firstFrame = a;
  probe.sampleRate = uint32_t(a.sampleRate);
  const int side = a.version == 1 ? (a.channels == 2 ? 32 : 17) : (a.channels == 2 ? 17 : 9);
  // The word after the side information, and for a Xing header (flags, count) or
  // a VBRI header (10 bytes, count) what follows it, in one read.
  uint8_t after[18];
  uint32_t got = 0;
  if (LockedFileSeek(file, pos + 4 + side, plat::FILE_BEGIN) == kNoPosition ||
      !LockedFileRead(file, after, sizeof after, &got) || got < 4)
    return false;
  bool counted = false;
  uint64_t frames = 0;
  if (!std::memcmp(after, "Xing", 4)) {
    if (got < 12) return false;
    frames = HeaderWord(after + 8);
    counted = true;
  } else if (!std::memcmp(after, "VBRI", 4)) {
    if (got < 18) return false;
    frames = HeaderWord(after + 14);
    counted = true;
  }
  // The audio: the file without its ID3v2 tags and a trailing ID3v1 tag.
  const int64_t audioBytes = fileSize - tagEnd - (HasId3v1Tag(file, fileSize, tagEnd) ? 128 : 0);
  // A frame count whose duration could not fit in the audio even at 8 kbit/s (1000
  // bytes a second, the lowest bit rate there is) is not trusted.
  if (counted && frames * uint64_t(a.samplesPerFrame) * 1000 / uint64_t(a.sampleRate) > uint64_t(audioBytes))
    counted = false;
  if (!counted) frames = audioBytes > 0 ? uint64_t(audioBytes) / uint64_t(a.frameLength) : 0;
  probe.totalSamples = uint32_t(frames * uint64_t(a.samplesPerFrame));
  LockedFileSeek(file, 0, plat::FILE_BEGIN);
  return true;
}
