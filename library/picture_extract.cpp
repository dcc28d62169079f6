#include "library/picture_extract.h"

#include <vector>

#include "library/picture_file.h"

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
    while (at < length && payload[at] != start) ++at;
    if (at < length) {
      const uint8_t* picture = payload + at;
      const size_t count = length - at;
      if (png || count < 4 || picture[3] != 0 || fastPicture) {
        WritePictureFile(&file, picture, count);
      } else {
        std::vector<uint8_t> repaired(count);
        WritePictureFile(&file, repaired.data(), RepairUnsynchronisedJpeg(picture, count, repaired.data()));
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
  if (at < length) WritePictureFile(&file, payload + at, length - at);
  ClosePictureFile(&file);
}
