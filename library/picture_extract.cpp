#include "library/picture_extract.h"

#include <memory>
#include <new>

#include "library/picture_file.h"
#include "library/tags.h"

size_t RepairUnsynchronisedJpeg(const uint8_t* in, size_t length, uint8_t* out) {
  size_t n = 0;
  int previous = -1;
  for (size_t i = 0; i < length; ++i) {
    const uint8_t b = in[i];
    const bool afterFF = previous == 0xFF;
    previous = b;
    if (afterFF && b == 0x00) continue;
    out[n++] = b;
    if (afterFF && b == 0xD9) break;
  }
  return n;
}

void ExtractApicPicture(const uint8_t* payload, size_t length, bool fastPicture, const char16_t* picturePath) {
  PictureFile file;
  if (!OpenPictureFile(picturePath, &file)) return;
  size_t slash = 0;
  bool found = false;
  for (; length - slash > 4; ++slash) {
    if (payload[slash] == '/') {
      found = true;
      break;
    }
  }
  if (found) {
    const bool png = payload[slash + 1] == 'p' && payload[slash + 2] == 'n' && payload[slash + 3] == 'g';
    const uint8_t start = png ? 0x89 : 0xFF;
    size_t at = slash + 4;
    if (payload[0] == 1 || payload[0] == 2) {
      // A UTF-16 description (its byte-order mark starts with FF, its characters may
      // hold FF or 89 bytes) is skipped to its two-byte terminator: after the MIME
      // type's zero and the picture type, in whole characters.
      size_t mimeEnd = slash + 1;
      while (mimeEnd < length && payload[mimeEnd] != 0) ++mimeEnd;
      at = length;
      for (size_t i = mimeEnd + 2; i + 1 < length; i += 2)
        if (payload[i] == 0 && payload[i + 1] == 0) {
          at = i + 2;
          break;
        }
    }
    while (at < length && payload[at] != start) ++at;
    const size_t count = at < length ? length - at : 0;
    // A picture beyond what a real file carries is not written: its file stays empty.
    if (count > 0 && count <= kMaxPictureBytes) {
      const uint8_t* picture = payload + at;
      if (png || count < 4 || picture[3] != 0 || fastPicture) {
        WritePictureFile(&file, picture, count);
      } else {
        std::unique_ptr<uint8_t[]> repaired(new (std::nothrow) uint8_t[count]);
        if (repaired) WritePictureFile(&file, repaired.get(), RepairUnsynchronisedJpeg(picture, count, repaired.get()));
      }
    }
  }
  ClosePictureFile(&file);
}

void ExtractPicPicture(const uint8_t* payload, size_t length, const char16_t* picturePath) {
  PictureFile file;
  if (!OpenPictureFile(picturePath, &file)) return;
  size_t at = 0;
  while (at < length && payload[at] != 0xFF && payload[at] != 0x89) ++at;
  if (at < length && length - at <= kMaxPictureBytes) WritePictureFile(&file, payload + at, length - at);
  ClosePictureFile(&file);
}
