// Picture decoding: JPEG (libjpeg-turbo), PNG (libpng) and BMP (own reader) from
// bytes in memory into 8-bit RGBA, optionally resampled to an exact size.
//
// The format is taken from the bytes, never from a file name. Every decode makes its
// own decoder objects on the calling thread and destroys them before it returns, so
// nothing is shared between threads; a DecodedImage is used by one thread at a time.
// Hostile input (huge declared sizes, bad tables, CRC errors, truncation, libjpeg
// warnings, endless progressive scans) fails with false and leaves nothing held.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace plat {

enum class ImageFormat : uint8_t { Unknown = 0, Jpeg = 1, Png = 2, Bmp = 3 };

// Limits on what a picture may declare before anything is allocated for it.
constexpr int kMaxImageSide = 16384;
constexpr uint64_t kMaxImagePixels = 24000000;  // declared width x height
constexpr int kMaxJpegScans = 64;               // progressive scans accepted
constexpr size_t kMaxImageFileBytes = 64u << 20;

ImageFormat SniffImageFormat(const uint8_t* data, size_t size);

struct ImageInfo {
  ImageFormat format;
  int width;
  int height;
  bool hasAlpha;  // the picture carries an alpha channel (or a PNG transparency chunk)
};

// Reads the picture's header: format, size, whether it has alpha. False when the
// bytes are no picture we decode or the declared size is outside the limits.
bool ReadImageInfo(const uint8_t* data, size_t size, ImageInfo* info);

// Work buffers of the resample, reused from one picture to the next.
struct ResampleScratch {
  std::vector<uint32_t> taps;  // source positions and weights of both axes
  std::vector<uint16_t> sums;  // one row of vertical sums
  std::vector<uint8_t> row;    // the same row averaged to 8 bits
  std::vector<uint32_t> first;    // horizontal taps at a fixed count per output:
  std::vector<uint16_t> weights;  // first source pixel and the weights of each
};

// The decoded picture and the working buffers of its decoder. Buffers only grow, so
// decoding again into the same record reuses them.
struct DecodedImage {
  int width = 0;
  int height = 0;
  bool hasAlpha = false;
  std::vector<uint8_t> rgba;  // width x height pixels, bytes r, g, b, a, top row first

  std::vector<uint8_t> work;      // decoder output before resampling
  ResampleScratch scratch;
};

// Decodes the picture to exactly width x height pixels (0, 0: its own size).
// JPEG pictures are decoded with DCT-domain scaling to the smallest of the scales
// 1/8, 1/4, 1/2 and 1/1 at least as large as the requested size (never a smaller
// one, which would have to be enlarged); any remaining size change is an
// area-averaging resample (colour weighted by alpha when the picture has alpha).
// Pictures without alpha get a = 255. On failure width and height are 0 and the result is false.
bool DecodeImage(const uint8_t* data, size_t size, int width, int height, DecodedImage* out);

// Area-averaging resample of 8-bit RGBA from (sw, sh) to (dw, dh), up or down: each
// output pixel is the average of the source area it covers, all four channels alike
// (weight colour by alpha by premultiplying first). scratch is a reusable work
// buffer. False when a size is not positive or memory is short.
bool ResampleRgba(const uint8_t* src, int sw, int sh, uint8_t* dst, int dw, int dh,
                  ResampleScratch* scratch);

// The per-format decoders behind DecodeImage. Each fills rgba with its decoded
// pixels and their size; the JPEG one takes a minimum size for its DCT scaling
// (0, 0: full size, decoded with the accurate transform and default settings; a
// decode larger than the minimum on both axes uses the fast integer transform,
// since the shrink that follows averages its small errors away, unless the file's
// quality is above 97, where those errors show), the others always decode at full size.
bool DecodeJpeg(const uint8_t* data, size_t size, int minWidth, int minHeight, int* width,
                int* height, std::vector<uint8_t>* rgba);
bool DecodePng(const uint8_t* data, size_t size, int* width, int* height, bool* hasAlpha,
               std::vector<uint8_t>* rgba);
bool DecodeBmp(const uint8_t* data, size_t size, int* width, int* height, bool* hasAlpha,
               std::vector<uint8_t>* rgba);
bool ReadJpegInfo(const uint8_t* data, size_t size, ImageInfo* info);
bool ReadPngInfo(const uint8_t* data, size_t size, ImageInfo* info);
bool ReadBmpInfo(const uint8_t* data, size_t size, ImageInfo* info);

// True when a declared size is inside the limits above.
bool ImageSizeAllowed(uint64_t width, uint64_t height);
// Resizes a decoder buffer to bytes (capacity only grows); false when memory is short.
bool GrowImageBuffer(std::vector<uint8_t>* buffer, size_t bytes);

// Writes 8-bit RGBA as a PNG file (host path), with its alpha channel when
// withAlpha, else as RGB. False on any failure.
bool WritePngFile(const char* hostPath, const uint8_t* rgba, int width, int height, bool withAlpha);

}  // namespace plat
