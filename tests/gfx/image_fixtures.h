// Pictures made by the tests: JPEG through libjpeg, PNG through libpng, BMP by hand.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// 8-bit RGBA test picture.
struct Rgba {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // r, g, b, a
  uint8_t* At(int x, int y) { return pixels.data() + (static_cast<size_t>(y) * width + x) * 4; }
  const uint8_t* At(int x, int y) const { return pixels.data() + (static_cast<size_t>(y) * width + x) * 4; }
};

// A photograph-like picture: seeded value noise per channel, one octave per
// entry (large shapes down to fine texture), plus a band of sharp-edged
// lettering at value 245 inside the given exclusive bounds.
struct NoiseOctave {
  int cell;
  int amplitude;
};
struct Lettering {
  int top, bottom, left, right;  // exclusive
};
Rgba PhotoLike(int width, int height, uint32_t seed, const std::vector<NoiseOctave>& octaves,
               const Lettering& lettering);

// Four solid quadrants: red, green, blue, white (top-left, top-right, bottom-left,
// bottom-right), opaque.
Rgba Quadrants(int width, int height);
// A smooth colour gradient with some detail, opaque (a cover-like picture).
Rgba Gradient(int width, int height);

struct JpegOptions {
  int quality = 90;
  bool progressive = false;
  bool grayscale = false;
  bool manyScans = false;  // progressive with one scan per coefficient (190 scans)
  bool cmyk = false;       // Adobe-style inverted CMYK with the Adobe marker
  bool fullChroma = false; // 4:4:4 instead of the default 4:2:0 chroma subsampling
};
Bytes MakeJpeg(const Rgba& picture, const JpegOptions& options = {});

enum class PngKind { Rgba, Rgb, Gray16, PaletteWithTransparency };
Bytes MakePng(const Rgba& picture, PngKind kind = PngKind::Rgba, bool interlaced = false);

// BMP with the given bit count (1, 4, 8: palette of the picture's distinct
// colours, at most 2^bits; 16: 555; 24; 32: BI_RGB, or with an alpha bit field).
Bytes MakeBmp(const Rgba& picture, int bits, bool topDown, bool alphaField = false);

// Run-length BMP (4 or 8 bits, bottom-up) of a picture of at most 2^bits colours:
// repeated pixels as runs, the others in absolute mode, every row ended, then the end
// of the bitmap.
Bytes MakeRleBmp(const Rgba& picture, int bits);
// A run-length BMP holding the given command stream, with the given palette
// (0x00RRGGBB each).
Bytes RleBmp(int width, int height, int bits, const std::vector<uint32_t>& palette, const Bytes& stream);

// Rewrites a PNG chunk's CRC after the test changed its data.
void FixPngCrc(Bytes* png, size_t chunkStart);
// Offset of the first chunk of this type, or npos.
size_t FindPngChunk(const Bytes& png, const char* type);
// Offset of the first JPEG marker 0xFF code, or npos.
size_t FindJpegMarker(const Bytes& jpeg, uint8_t code);

bool WriteBytes(const std::string& hostPath, const Bytes& bytes);
