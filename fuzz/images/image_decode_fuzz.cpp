// Picture bytes of any kind: header, full-size decode and a fitted decode must
// fail cleanly or give a picture of the size asked for.
#include <cstdint>
#include <cstdlib>

#include "platform/image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  plat::ImageInfo info;
  const bool header = plat::ReadImageInfo(data, size, &info);
  plat::DecodedImage image;
  if (plat::DecodeImage(data, size, 0, 0, &image)) {
    if (!header || image.width != info.width || image.height != info.height) std::abort();
    if (image.rgba.size() < static_cast<size_t>(image.width) * image.height * 4) std::abort();
  }
  if (header) {
    const int width = info.width > 64 ? 64 : info.width + 1;
    const int height = info.height > 48 ? 48 : info.height + 1;
    if (plat::DecodeImage(data, size, width, height, &image) && (image.width != width || image.height != height))
      std::abort();
  }
  return 0;
}
