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

bool ProbeMpegDuration(MediaProbe& probe) {
  LockedFile& file = probe.file;
  std::lock_guard<std::recursive_mutex> hold(file.lock);
  FrameHeader a{};
  const int64_t pos = FindFirstFrame(file, &a);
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
  uint64_t frames;
  if (!std::memcmp(after, "Xing", 4)) {
    if (got < 12) return false;
    frames = HeaderWord(after + 8);
  } else if (!std::memcmp(after, "VBRI", 4)) {
    if (got < 18) return false;
    frames = HeaderWord(after + 14);
  } else {
    const int64_t size = LockedFileSize(file);
    frames = size > 0 ? uint64_t(size) / uint64_t(a.frameLength) : 0;
  }
  probe.totalSamples = uint32_t(frames * uint64_t(a.samplesPerFrame));
  LockedFileSeek(file, 0, plat::FILE_BEGIN);
  return true;
}
