// ID3v2 tags: the header, the frame walks of both layouts and the frame handler.
#include <cstring>
#include <memory>
#include <new>

#include "library/ansi_text.h"
#include "library/picture_extract.h"
#include "library/tags.h"

namespace {

enum class FrameKind { Other, Title, Artist, Album, Track, Picture };

FrameKind KindOf(const uint8_t* id, bool layout22) {
  if (layout22) {
    if (!std::memcmp(id, "TT2", 3)) return FrameKind::Title;
    if (!std::memcmp(id, "TP1", 3)) return FrameKind::Artist;
    if (!std::memcmp(id, "TAL", 3)) return FrameKind::Album;
    if (!std::memcmp(id, "TRK", 3)) return FrameKind::Track;
    if (!std::memcmp(id, "PIC", 3)) return FrameKind::Picture;
  } else {
    if (!std::memcmp(id, "TIT2", 4)) return FrameKind::Title;
    if (!std::memcmp(id, "TPE1", 4)) return FrameKind::Artist;
    if (!std::memcmp(id, "TALB", 4)) return FrameKind::Album;
    if (!std::memcmp(id, "TRCK", 4)) return FrameKind::Track;
    if (!std::memcmp(id, "APIC", 4)) return FrameKind::Picture;
  }
  return FrameKind::Other;
}

void HandleFrame(FrameKind kind, bool layout22, const uint8_t* payload, uint32_t length, TagInfo* info,
                 bool fastPicture, const char16_t* picturePath) {
  switch (kind) {
    case FrameKind::Title: DecodeTextFrame(payload, length, info->title, kTagTextCapacity); break;
    case FrameKind::Artist: DecodeTextFrame(payload, length, info->artist, kTagTextCapacity); break;
    case FrameKind::Album: DecodeTextFrame(payload, length, info->album, kTagTextCapacity); break;
    case FrameKind::Track: {
      char16_t scratch[kTagTextCapacity] = {};
      DecodeTextFrame(payload, length, scratch, kTagTextCapacity);
      for (char16_t& c : scratch)
        if (c == u'/') {
          c = 0;
          break;
        }
      info->track = TextToInt(scratch);
      break;
    }
    case FrameKind::Picture:
      if (!picturePath || !picturePath[0]) break;
      if (layout22) ExtractPicPicture(payload, length, picturePath);
      else ExtractApicPicture(payload, length, fastPicture, picturePath);
      break;
    case FrameKind::Other: break;
  }
}

// The tag size of the header: syncsafe bytes combined without masking their top bits.
uint32_t HeaderTagSize(const uint8_t* header) {
  return (uint32_t(header[6]) << 21) | (uint32_t(header[7]) << 14) | (uint32_t(header[8]) << 7) | header[9];
}

// How the 4-byte frame sizes of a 2.3/2.4 tag are read: plainly (2.3, and 2.4 tags
// written by taggers that did not know better) or as syncsafe numbers (2.4).
enum class SizeReading { Plain, Syncsafe };

uint64_t FrameSize(const uint8_t* frame, bool layout22, SizeReading reading) {
  if (layout22) return (uint64_t(frame[3]) << 16) | (uint64_t(frame[4]) << 8) | frame[5];
  const uint8_t* b = frame + 4;
  // A size with a top bit set in any byte is no syncsafe number: it is read plainly.
  if (reading == SizeReading::Syncsafe && !((b[0] | b[1] | b[2] | b[3]) & 0x80))
    return (uint64_t(b[0]) << 21) | (uint64_t(b[1]) << 14) | (uint64_t(b[2]) << 7) | b[3];
  return (uint64_t(b[0] & 0x7F) << 24) | (uint64_t(b[1]) << 16) | (uint64_t(b[2]) << 8) | b[3];
}

// The frames of the tag's buffer: the first at offset 10, headerLength bytes of
// header each, within remaining bytes.
struct FrameRange {
  const uint8_t* tag;
  uint64_t remaining;
  bool layout22;
  size_t headerLength;
};

bool FrameIdChar(uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// Whether the frames read with these sizes follow one another to the end of the tag:
// every frame fits, and each next one starts with an id of four capital letters or
// digits, or with padding.
bool WalksItsFrames(const FrameRange& r, SizeReading reading) {
  uint64_t remaining = r.remaining;
  size_t at = 10;
  while (remaining > r.headerLength) {
    const uint8_t* frame = r.tag + at;
    if (frame[0] == 0) return true;  // padding
    for (size_t i = 0; i < 4; ++i)
      if (!FrameIdChar(frame[i])) return false;
    const uint64_t size = FrameSize(frame, r.layout22, reading);
    if (size == 0) return true;  // ends the walk the same way for both readings
    if (size + r.headerLength > remaining) return false;
    at += size_t(size + r.headerLength);
    remaining -= size + r.headerLength;
  }
  return true;
}

}  // namespace

bool WalkId3v2Frames(const uint8_t* tag, size_t length, TagInfo* info, bool fastPicture,
                     const char16_t* picturePath) {
  if (length < 10) return false;
  const bool layout22 = tag[3] <= 2;
  const size_t headerLength = layout22 ? 6 : 10;
  if (length < (layout22 ? 16u : 20u)) return false;
  uint64_t remaining = HeaderTagSize(tag);
  if (remaining > length - 10) remaining = length - 10;
  const FrameRange range{tag, remaining, layout22, headerLength};
  // Version 2.4 frame sizes are syncsafe; a 2.4 tag whose syncsafe reading runs off
  // its frames while the plain reading walks them was written with plain sizes.
  SizeReading reading = SizeReading::Plain;
  if (tag[3] == 4 && (WalksItsFrames(range, SizeReading::Syncsafe) || !WalksItsFrames(range, SizeReading::Plain)))
    reading = SizeReading::Syncsafe;
  size_t at = 10;
  while (remaining > headerLength) {
    const uint8_t* frame = tag + at;
    const uint64_t size = FrameSize(frame, layout22, reading);
    if (size == 0 || size + headerLength > remaining) break;
    HandleFrame(KindOf(frame, layout22), layout22, frame + headerLength, uint32_t(size), info, fastPicture,
                picturePath);
    at += size_t(size + headerLength);
    remaining -= size + headerLength;
  }
  return true;
}

bool ReadId3v2(plat::FileHandle file, TagInfo* info, bool fastPicture, const char16_t* picturePath) {
  uint8_t header[10];
  uint32_t got = 0;
  if (plat::SeekFile(file, 0, plat::FILE_BEGIN) != 0) return false;
  if (!plat::ReadFile(file, header, 10, &got) || got < 10) return false;
  if (std::memcmp(header, "ID3", 3) != 0 || header[3] > 4) return false;
  const uint32_t size = HeaderTagSize(header);
  // The size is outside input: a tag beyond what a real file carries is not read
  // (as when it cannot be allocated), and a tag longer than the file cannot be read
  // whole, so a large one is only allocated when the file really holds it.
  if (size > kMaxTagBytes) return false;
  constexpr uint32_t kTrustedTagSize = 1u << 20;
  if (size > kTrustedTagSize) {
    const int64_t fileSize = plat::FileSize(file);
    if (fileSize < 10 || uint64_t(size) > uint64_t(fileSize) - 10) return false;
  }
  std::unique_ptr<uint8_t[]> tag(new (std::nothrow) uint8_t[size_t(size) + 10]);
  if (!tag) return false;
  std::memcpy(tag.get(), header, 10);
  if (!plat::ReadFile(file, tag.get() + 10, size, &got) || got < size) return false;
  return WalkId3v2Frames(tag.get(), size_t(size) + 10, info, fastPicture, picturePath);
}
