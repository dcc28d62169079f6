// MPEG audio: the sniff, the frame sync search and the duration from the first
// confirmed frame and its Xing or VBRI header.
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

// A plausible header start: FF, then sync bits with a layer, then a bitrate that
// is neither free nor bad and a sampling index that is not reserved.
inline bool PlausibleSync(const uint8_t* p) {
  if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0 || (p[1] & 0x06) == 0) return false;
  const unsigned rate = p[2] >> 4;
  return rate != 0xF && rate != 0 && (p[2] & 0x0C) != 0x0C;
}

bool ReadWord(LockedFile& file, uint8_t* word) {
  uint32_t got = 0;
  return LockedFileRead(file, word, 4, &got) && got == 4;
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

int64_t FindFrameSync(LockedFile& file) {
  // The scan goes on in 512-byte steps until a header or the end of the file; the
  // reads grow from one step to many as the search goes on (the same position is
  // found, a long tag in front of the audio costs few reads, a near header little copying).
  constexpr uint32_t kStep = 512;
  constexpr uint32_t kBuffer = 128 * kStep;
  std::lock_guard<std::recursive_mutex> hold(file.lock);
  int64_t base = LockedFileSeek(file, 0, plat::FILE_CURRENT);  // file position of buffer[0]
  if (base == kNoPosition) return kNoPosition;
  static thread_local uint8_t buffer[kBuffer];
  uint32_t readSize = kStep;
  uint32_t filled = 0;
  if (!LockedFileRead(file, buffer, readSize, &filled)) return kNoPosition;
  size_t i = 0;
  for (;;) {
    // Candidates start with 0xFF; each needs four bytes in the buffer.
    while (filled - i >= 4) {
      const void* hit = std::memchr(buffer + i, 0xFF, filled - i - 3);
      if (!hit) {
        i = filled - 3;
        break;
      }
      i = size_t(static_cast<const uint8_t*>(hit) - buffer);
      if (PlausibleSync(buffer + i)) {
        const int64_t position = base + int64_t(i);
        LockedFileSeek(file, position, plat::FILE_BEGIN);
        return position;
      }
      ++i;
    }
    // Fewer than four bytes left: keep them at the front and read behind them.
    const uint32_t keep = filled - uint32_t(i);
    std::memmove(buffer, buffer + i, keep);
    base += int64_t(i);
    i = 0;
    if (readSize * 2 <= kBuffer) readSize *= 2;
    uint32_t more = 0;
    if (!LockedFileRead(file, buffer + keep, readSize - keep, &more) || more == 0) return kNoPosition;
    filled = keep + more;
  }
}

bool ProbeMpegDuration(MediaProbe& probe) {
  LockedFile& file = probe.file;
  std::lock_guard<std::recursive_mutex> hold(file.lock);
  if (LockedFileSeek(file, 0, plat::FILE_BEGIN) == kNoPosition) return false;
  int64_t pos = FindFrameSync(file);
  FrameHeader a{};
  for (;;) {
    if (pos == kNoPosition) return false;
    uint8_t word[4];
    // FindFrameSync leaves the file at pos.
    if (!ReadWord(file, word)) return false;
    if (DecodeFrameHeader(HeaderWord(word), &a)) {
      if (LockedFileSeek(file, pos + a.frameLength, plat::FILE_BEGIN) == kNoPosition || !ReadWord(file, word))
        return false;
      FrameHeader b;
      if (DecodeFrameHeader(HeaderWord(word), &b) && b.version == a.version && b.layer == a.layer &&
          b.sampleRate == a.sampleRate)
        break;
    }
    if (LockedFileSeek(file, pos + 1, plat::FILE_BEGIN) == kNoPosition) return false;
    pos = FindFrameSync(file);
  }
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
