// LoadImage: picture file -> header -> fitted size -> decode -> packed planes.
#include "gfx/image_load.h"

#include <cstring>
#include <new>

#include "gfx/display.h"
#include "gfx/surface.h"
#include "platform/files.h"

namespace {

// a x b / c rounded to the nearest integer, halves away from zero; -1 when c is 0
// or the result does not fit 32 bits.
int32_t MulDiv(int32_t a, int32_t b, int32_t c) {
  if (c == 0) return -1;
  const int64_t n = static_cast<int64_t>(a) * b;
  const int64_t d = c;
  const bool negative = (n < 0) != (d < 0);
  // Rounding works on magnitudes and the sign returns afterwards, so 7 / 2 gives 4 and -7 / 2
  // gives -4. The product of two 32-bit values fits 64 bits.
  const int64_t an = n < 0 ? -n : n, ad = d < 0 ? -d : d;
  int64_t q = (an + ad / 2) / ad;
  if (negative) q = -q;
  if (q > INT32_MAX || q < INT32_MIN) return -1;
  return static_cast<int32_t>(q);
}

// The Surface keeps its decoder as a void pointer; the cast gives delete the real type, so the
// vectors inside are freed too.
void ReleaseDecoder(void* decoder) { delete static_cast<ImageDecoder*>(decoder); }

ImageDecoder* DecoderOf(Surface& s) {
  // Made once per Surface and reused by later loads. The release function is stored along with it,
  // so the Surface can free it without knowing the type.
  if (!s.imagingFactory) {
    ImageDecoder* decoder = new (std::nothrow) ImageDecoder;
    if (!decoder) return nullptr;
    s.imagingFactory = decoder;
    s.releaseImagingFactory = ReleaseDecoder;
  }
  return static_cast<ImageDecoder*>(s.imagingFactory);
}

// Only the sizes are reset; the planes stay allocated.
void MakeEmpty(Surface& s) {
  s.width = 0;
  s.height = 0;
  s.alphaSize = 0;
}

// Decode buffers above this size are given back after each picture, so that the
// many cover Surfaces do not each keep a full-size decode around.
constexpr size_t kKeptDecodeBytes = 256u << 10;

template <typename T>
void Trim(std::vector<T>& v) {
  // Swapping with an empty vector gives the memory back, which clear() would not do.
  if (v.capacity() * sizeof(T) > kKeptDecodeBytes) std::vector<T>().swap(v);
}

// Call this only after Pack has read image.rgba and Decode is done with the file bytes, as it may
// free both.
void TrimDecoder(ImageDecoder& d) {
  Trim(d.image.rgba);
  Trim(d.image.work);
  Trim(d.image.scratch.taps);
  Trim(d.image.scratch.sums);
  Trim(d.image.scratch.row);
  Trim(d.file);
}

bool ReadWholeFile(const char16_t* path, std::vector<uint8_t>* bytes) {
  plat::FileHandle f = plat::CreateFile(path, plat::GENERIC_READ, plat::FILE_SHARE_READ, plat::OPEN_EXISTING,
                                        plat::FILE_ATTRIBUTE_NORMAL);
  if (f == plat::kInvalidFile) return false;
  const int64_t size = plat::FileSize(f);
  // Empty and oversized files are refused before any memory is reserved for them.
  bool ok = size > 0 && static_cast<uint64_t>(size) <= plat::kMaxImageFileBytes;
  if (ok) {
    try {
      bytes->resize(static_cast<size_t>(size));
    } catch (const std::bad_alloc&) {
      ok = false;
    }
  }
  size_t done = 0;
  // A read may deliver less than asked, so the loop goes on from done. The count passed is 32 bits
  // wide, hence pieces of at most 1 GiB. Treating zero bytes as failure keeps a truncated file
  // from looping forever.
  while (ok && done < bytes->size()) {
    uint32_t got = 0;
    const size_t want = bytes->size() - done;
    ok = plat::ReadFile(f, bytes->data() + done, static_cast<uint32_t>(want > (1u << 30) ? (1u << 30) : want), &got);
    if (ok && got == 0) ok = false;  // shorter than it said
    done += got;
  }
  plat::CloseFile(f);
  return ok;
}

bool Snapshot(Surface& s, const Display& display) {
  MakeEmpty(s);
  if (!display.backBuffer || display.physicalWidth <= 0 || display.physicalHeight <= 0) return false;
  const uint64_t bytes = static_cast<uint64_t>(display.physicalWidth) * display.physicalHeight * 2;
  if (!SurfaceGrowPixels(s, bytes)) return false;
  std::memcpy(s.pixels, display.backBuffer, static_cast<size_t>(bytes));
  s.width = display.physicalWidth;
  s.height = display.physicalHeight;
  return true;
}

// Packs the decoded RGBA into the Surface's colour plane (and alpha plane).
bool Pack(Surface& s, const Display& display, const plat::DecodedImage& image) {
  const int32_t w = image.width, h = image.height;
  const uint64_t count = static_cast<uint64_t>(w) * static_cast<uint64_t>(h);
  // The planes are grown before anything is written and the size is set last, so a failure here
  // leaves the Surface with the zero size MakeEmpty gave it.
  if (!SurfaceGrowPixels(s, count * 2)) return false;
  if (image.hasAlpha && !SurfaceGrowAlpha(s, count)) return false;
  const unsigned red = display.redShift, green = display.greenLoss;
  const uint8_t* p = image.rgba.data();
  uint16_t* o = s.pixels;
  // In RGB565, (255, 128, 64) becomes 31 << 11 | 32 << 5 | 8 = 0xFC08.
  for (uint64_t i = 0; i < count; ++i, p += 4)
    o[i] = static_cast<uint16_t>(((p[0] >> 3) << red) | ((p[1] >> green) << 5) | (p[2] >> 3));
  // Alpha 255 becomes 32, 128 becomes 16 and 0 stays 0. Without alpha, alphaSize keeps the 0 from
  // MakeEmpty.
  if (image.hasAlpha) {
    p = image.rgba.data() + 3;
    for (uint64_t i = 0; i < count; ++i, p += 4) s.alpha[i] = AlphaFromByte(*p);
    s.alphaSize = static_cast<uint32_t>(count);
  }
  s.width = w;
  s.height = h;
  return true;
}

constexpr uint64_t kAnySize = ~static_cast<uint64_t>(0);

bool Decode(Surface& s, const Display& display, ImageDecoder& decoder, const uint8_t* data, size_t size,
            int32_t fitType, int32_t boxWidth, int32_t boxHeight, uint64_t maxPixels = kAnySize) {
  plat::ImageInfo info;
  if (!plat::ReadImageInfo(data, size, &info)) return false;
  // The limit applies to the declared size, before fitting, so a huge picture meant for a small
  // box is refused as well.
  if (static_cast<uint64_t>(info.width) * static_cast<uint64_t>(info.height) > maxPixels) return false;
  int32_t w = info.width, h = info.height;
  if (fitType == FitBox) {
    FitSize(boxWidth, boxHeight, w, h);
    // Extreme shapes can round a side to 0, and MulDiv can return -1, which is passed on as 0.
    if (!plat::ImageSizeAllowed(w > 0 ? w : 0, h > 0 ? h : 0)) return false;
  }
  if (!plat::DecodeImage(data, size, w, h, &decoder.image)) return false;
  return Pack(s, display, decoder.image);
}

}  // namespace

int32_t FitSize(int32_t boxWidth, int32_t boxHeight, int32_t& width, int32_t& height) {
  // Tries the full box height first. For a 100 x 100 box, 300 x 400 gives rw = 75 and becomes 75 x
  // 100; 400 x 300 gives 133, too wide, and becomes 100 x 75.
  const int32_t rw = MulDiv(width, boxHeight, height);
  if (rw >= 0 && rw <= boxWidth) {
    width = rw;
    height = boxHeight;
  } else {
    // The height has to be computed first, while width still holds the old value.
    height = MulDiv(height, boxWidth, width);
    width = boxWidth;
  }
  return height;
}

// Channels must be 0..255; unlike MakeColor, nothing is masked, so larger values would spill into
// neighbouring fields.
uint16_t PackPixel(const Display& display, uint32_t r, uint32_t g, uint32_t b) {
  return static_cast<uint16_t>(((r >> 3) << display.redShift) | ((g >> display.greenLoss) << 5) | (b >> 3));
}

bool LoadImageBytes(Surface& surface, const Display& display, const uint8_t* data, size_t size,
                    int32_t fitType, int32_t boxWidth, int32_t boxHeight) {
  MakeEmpty(surface);
  ImageDecoder* decoder = DecoderOf(surface);
  if (!decoder) return false;
  const bool ok = Decode(surface, display, *decoder, data, size, fitType, boxWidth, boxHeight);
  if (!ok) MakeEmpty(surface);
  TrimDecoder(*decoder);
  return ok;
}

bool LoadImageAtMost(Surface& surface, const Display& display, const char16_t* path, int32_t fitType,
                     int32_t boxWidth, int32_t boxHeight, uint64_t maxPixels) {
  // The snapshot ignores the fit type, the box and maxPixels, and needs no decoder.
  if (!path) return Snapshot(surface, display);
  MakeEmpty(surface);
  ImageDecoder* decoder = DecoderOf(surface);
  if (!decoder) return false;
  // The file bytes stay in the decoder while Decode reads them, and Decode is skipped unless the
  // whole file arrived.
  bool ok = ReadWholeFile(path, &decoder->file) &&
            Decode(surface, display, *decoder, decoder->file.data(), decoder->file.size(), fitType, boxWidth,
                   boxHeight, maxPixels);
  if (!ok) MakeEmpty(surface);
  TrimDecoder(*decoder);
  return ok;
}

bool LoadImage(Surface& surface, const Display& display, const char16_t* path, int32_t fitType,
               int32_t boxWidth, int32_t boxHeight) {
  return LoadImageAtMost(surface, display, path, fitType, boxWidth, boxHeight, kAnySize);
}
