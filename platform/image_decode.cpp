// Picture decoding: format from the bytes, header, decode and exact-size resample.
#include <cstring>
#include <new>

#include "platform/image.h"

namespace plat {

// Turns encoded picture bytes into RGBA pixels of a requested size. The leading bytes, not a name,
// choose the format for both ReadImageInfo and DecodeImage. DecodeImage lets the chosen decoder
// fill the work buffer, then either swaps it into rgba when the size already fits or resamples it
// there, weighting colours by alpha around that step. Failure is reported as false.
ImageFormat SniffImageFormat(const uint8_t* data, size_t size) {
  static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (!data) return ImageFormat::Unknown;
  if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return ImageFormat::Jpeg;
  if (size >= 8 && std::memcmp(data, kPng, 8) == 0) return ImageFormat::Png;
  if (size >= 2 && data[0] == 'B' && data[1] == 'M') return ImageFormat::Bmp;
  return ImageFormat::Unknown;
}

// Both sides are bounded before the product is formed, so the multiplication never sees the huge
// values a damaged header can hold.
bool ImageSizeAllowed(uint64_t width, uint64_t height) {
  return width > 0 && height > 0 && width <= static_cast<uint64_t>(kMaxImageSide) &&
         height <= static_cast<uint64_t>(kMaxImageSide) && width * height <= kMaxImagePixels;
}

// A reused buffer keeps its old bytes, because resize clears only what it adds; decoders must
// therefore write every pixel.
bool GrowImageBuffer(std::vector<uint8_t>* buffer, size_t bytes) {
  try {
    buffer->resize(bytes);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool ReadImageInfo(const uint8_t* data, size_t size, ImageInfo* info) {
  ImageInfo found{};
  bool ok = false;
  switch (SniffImageFormat(data, size)) {
    case ImageFormat::Jpeg: ok = ReadJpegInfo(data, size, &found); break;
    case ImageFormat::Png: ok = ReadPngInfo(data, size, &found); break;
    case ImageFormat::Bmp: ok = ReadBmpInfo(data, size, &found); break;
    case ImageFormat::Unknown: break;
  }
  // The caller's info stays untouched unless the header was read successfully.
  if (!ok) return false;
  *info = found;
  return true;
}

namespace {

// Colour weighted by alpha for the resample, and back.
void Premultiply(uint8_t* p, size_t count) {
  // With alpha 128, colour 200 becomes (25600 + 127) / 255 = 100, and Unpremultiply returns 199,
  // so the round trip can lose a level.
  for (size_t i = 0; i < count; ++i, p += 4) {
    const unsigned a = p[3];
    p[0] = static_cast<uint8_t>((p[0] * a + 127) / 255);
    p[1] = static_cast<uint8_t>((p[1] * a + 127) / 255);
    p[2] = static_cast<uint8_t>((p[2] * a + 127) / 255);
  }
}

void Unpremultiply(uint8_t* p, size_t count) {
  for (size_t i = 0; i < count; ++i, p += 4) {
    const unsigned a = p[3];
    // Alpha 0 would divide by zero, and alpha 255 leaves colours unchanged.
    if (a == 0 || a == 255) continue;
    for (int c = 0; c < 3; ++c) {
      const unsigned v = (p[c] * 255u + a / 2) / a;
      p[c] = static_cast<uint8_t>(v > 255 ? 255 : v);
    }
  }
}

}  // namespace

bool DecodeImage(const uint8_t* data, size_t size, int width, int height, DecodedImage* out) {
  out->width = 0;
  out->height = 0;
  out->hasAlpha = false;
  // Zero for both sides asks for the decoded size; zero for just one is refused.
  if (width < 0 || height < 0 || (width == 0) != (height == 0)) return false;
  if (width && !ImageSizeAllowed(static_cast<uint64_t>(width), static_cast<uint64_t>(height))) return false;
  int dw = 0, dh = 0;
  bool alpha = false, ok = false;
  switch (SniffImageFormat(data, size)) {
    // JPEG alone receives the target size, since it can decode at a reduced scale; dw and dh
    // report what it really produced.
    case ImageFormat::Jpeg: ok = DecodeJpeg(data, size, width, height, &dw, &dh, &out->work); break;
    case ImageFormat::Png: ok = DecodePng(data, size, &dw, &dh, &alpha, &out->work); break;
    case ImageFormat::Bmp: ok = DecodeBmp(data, size, &dw, &dh, &alpha, &out->work); break;
    case ImageFormat::Unknown: break;
  }
  if (!ok) return false;
  if (!width || (dw == width && dh == height)) {
    // Swapping avoids a copy and leaves the old rgba storage in work for reuse.
    out->rgba.swap(out->work);
    width = dw;
    height = dh;
  } else {
    const size_t sourcePixels = static_cast<size_t>(dw) * static_cast<size_t>(dh);
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    // Without this weighting, the hidden colours of transparent pixels would bleed into visible
    // edges.
    if (alpha) Premultiply(out->work.data(), sourcePixels);
    if (!GrowImageBuffer(&out->rgba, pixels * 4)) return false;
    if (!ResampleRgba(out->work.data(), dw, dh, out->rgba.data(), width, height, &out->scratch)) return false;
    if (alpha) Unpremultiply(out->rgba.data(), pixels);
  }
  out->width = width;
  out->height = height;
  out->hasAlpha = alpha;
  return true;
}

}  // namespace plat
