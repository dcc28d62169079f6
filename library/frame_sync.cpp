// The search for MPEG frame headers. The file is read through one window: reads
// grow from 512 bytes to the whole window as the search goes on, and every
// candidate, its header and the header of the frame after it are taken from the
// bytes already read. A candidate that is not confirmed costs no read of its
// own, so a file full of false syncs is read about once.
#include <algorithm>
#include <cstring>

#include "library/media_probe.h"

namespace {

constexpr uint32_t kStep = 512;
constexpr uint32_t kWindowBytes = 128 * kStep;

uint8_t* WindowBuffer() {
  static thread_local uint8_t bytes[kWindowBytes];
  return bytes;
}

// The bytes [base, base + filled) of the file; the file itself stands at filePos.
struct Window {
  LockedFile& file;
  uint8_t* bytes;
  int64_t base;
  uint32_t filled = 0;
  uint32_t readSize = kStep;
  int64_t filePos;

  Window(LockedFile& f, int64_t at) : file(f), bytes(WindowBuffer()), base(at), filePos(at) {}

  // Reads at least want more bytes behind those held (fewer at the end of the
  // file); false when nothing was added.
  bool ReadMore(uint32_t want = 0) {
    const int64_t end = base + filled;
    if (filePos != end && LockedFileSeek(file, end, plat::FILE_BEGIN) == kNoPosition) return false;
    filePos = end;
    uint32_t count = std::max(readSize, want);
    count = std::min(count, kWindowBytes - filled);
    uint32_t got = 0;
    if (!LockedFileRead(file, bytes + filled, count, &got)) got = 0;
    filePos += got;
    filled += got;
    if (readSize * 2 <= kWindowBytes) readSize *= 2;
    return got > 0;
  }

  // Keeps the bytes from position at on (at within the window) at the front.
  void DropBefore(int64_t at) {
    const uint32_t drop = uint32_t(at - base);
    std::memmove(bytes, bytes + drop, filled - drop);
    filled -= drop;
    base = at;
  }

  // Starts the window over at position at.
  void MoveTo(int64_t at) {
    base = at;
    filled = 0;
  }
};

// A plausible header start: FF, then sync bits with a layer, then a bitrate that
// is neither free nor bad and a sampling index that is not reserved.
inline bool PlausibleSync(const uint8_t* p) {
  if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0 || (p[1] & 0x06) == 0) return false;
  const unsigned rate = p[2] >> 4;
  return rate != 0xF && rate != 0 && (p[2] & 0x0C) != 0x0C;
}

// The first plausible header at or after from that has four bytes in the file,
// or kNoPosition at the end of the file.
int64_t Find(Window& w, int64_t from) {
  if (from < w.base || from > w.base + w.filled) w.MoveTo(from);
  size_t i = size_t(from - w.base);
  for (;;) {
    while (w.filled - i >= 4) {
      const void* hit = std::memchr(w.bytes + i, 0xFF, w.filled - i - 3);
      if (!hit) {
        i = w.filled - 3;
        break;
      }
      i = size_t(static_cast<const uint8_t*>(hit) - w.bytes);
      if (PlausibleSync(w.bytes + i)) return w.base + int64_t(i);
      ++i;
    }
    // Fewer than four unscanned bytes: keep them at the front and read behind them.
    w.DropBefore(w.base + int64_t(i));
    i = 0;
    if (!w.ReadMore()) return kNoPosition;
  }
}

// The four bytes at position at (at or after anchor, at most a frame away). When
// the window does not hold them it starts over at anchor; false when the file
// ends before them.
bool Word(Window& w, int64_t at, int64_t anchor, uint8_t* out) {
  if (at < w.base || at + 4 > w.base + int64_t(w.filled)) {
    w.MoveTo(anchor);
    w.ReadMore(uint32_t(at + 4 - anchor));
    if (at + 4 > w.base + int64_t(w.filled)) return false;
  }
  std::memcpy(out, w.bytes + (at - w.base), 4);
  return true;
}

}  // namespace

int64_t FindFrameSync(LockedFile& file) {
  std::lock_guard<std::recursive_mutex> hold(file.lock);
  const int64_t start = LockedFileSeek(file, 0, plat::FILE_CURRENT);
  if (start == kNoPosition) return kNoPosition;
  Window w(file, start);
  const int64_t position = Find(w, start);
  if (position != kNoPosition) LockedFileSeek(file, position, plat::FILE_BEGIN);
  return position;
}

int64_t FindFirstFrame(LockedFile& file, FrameHeader* first, int64_t from) {
  std::lock_guard<std::recursive_mutex> hold(file.lock);
  Window w(file, from);
  if (LockedFileSeek(file, from, plat::FILE_BEGIN) == kNoPosition) return kNoPosition;
  int64_t pos = Find(w, from);
  for (;;) {
    if (pos == kNoPosition) return kNoPosition;
    uint8_t word[4];
    if (!Word(w, pos, pos, word)) return kNoPosition;
    FrameHeader a;
    if (DecodeFrameHeader(HeaderWord(word), &a)) {
      if (!Word(w, pos + a.frameLength, pos, word)) return kNoPosition;
      FrameHeader b;
      if (DecodeFrameHeader(HeaderWord(word), &b) && b.version == a.version && b.layer == a.layer &&
          b.sampleRate == a.sampleRate) {
        *first = a;
        return pos;
      }
    }
    pos = Find(w, pos + 1);
  }
}
