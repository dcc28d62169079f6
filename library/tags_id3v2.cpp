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

}  // namespace

bool WalkId3v2Frames(const uint8_t* tag, size_t length, TagInfo* info, bool fastPicture,
                     const char16_t* picturePath) {
  if (length < 10) return false;
  const bool layout22 = tag[3] <= 2;
  const size_t headerLength = layout22 ? 6 : 10;
  if (length < (layout22 ? 16u : 20u)) return false;
  uint64_t remaining = HeaderTagSize(tag);
  if (remaining > length - 10) remaining = length - 10;
  size_t at = 10;
  while (remaining > headerLength) {
    const uint8_t* frame = tag + at;
    uint64_t size = layout22 ? (uint64_t(frame[3]) << 16) | (uint64_t(frame[4]) << 8) | frame[5]
                             : (uint64_t(frame[4] & 0x7F) << 24) | (uint64_t(frame[5]) << 16) |
                                   (uint64_t(frame[6]) << 8) | frame[7];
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
  // The size is outside input: a tag longer than the file cannot be read whole,
  // so a large one is only allocated when the file really holds it.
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
