// Our own BMP reader: 1, 4 and 8 bits with a palette (4 and 8 bits also run-length
// encoded), 16 and 32 bits with bit fields, 24 bits; bottom-up and top-down rows;
// core (12-byte) and info headers up to version 5. Every field is checked against
// the bytes that are really there.
#include <cstring>

#include "platform/image.h"

namespace plat {
namespace {

enum : uint32_t { kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2, kBiBitfields = 3, kBiAlphaBitfields = 6 };

uint32_t U16(const uint8_t* p) { return p[0] | (p[1] << 8); }
uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

struct Channel {
  uint32_t mask;
  uint32_t shift;
  uint32_t max;  // mask >> shift
};

Channel MakeChannel(uint32_t mask) {
  Channel c{mask, 0, 0};
  if (!mask) return c;
  while (!((mask >> c.shift) & 1)) ++c.shift;
  c.max = mask >> c.shift;
  return c;
}

uint8_t Extract(const Channel& c, uint32_t pixel, uint8_t absent) {
  if (!c.mask) return absent;
  uint64_t v = (pixel & c.mask) >> c.shift;
  return static_cast<uint8_t>((v * 255 + c.max / 2) / c.max);
}

struct BmpHeader {
  int width;
  int height;  // always positive here
  bool topDown;
  uint32_t bits;
  uint32_t compression;
  Channel red, green, blue, alpha;
  size_t paletteStart;
  uint32_t paletteEntrySize;
  uint32_t paletteCount;
  size_t dataStart;
  uint64_t stride;
};

bool ParseHeader(const uint8_t* data, size_t size, BmpHeader* h) {
  if (size < 26 || data[0] != 'B' || data[1] != 'M') return false;
  const uint32_t offBits = U32(data + 10);
  const uint32_t headerSize = U32(data + 14);
  if (headerSize != 12 && (headerSize < 40 || headerSize > 124)) return false;
  if (headerSize > size - 14) return false;
  const uint8_t* ih = data + 14;
  int64_t width, height;
  uint32_t clrUsed = 0;
  h->compression = kBiRgb;
  if (headerSize == 12) {
    width = U16(ih + 4);
    height = static_cast<int16_t>(U16(ih + 6));
    h->bits = U16(ih + 10);
    h->paletteEntrySize = 3;
  } else {
    width = static_cast<int32_t>(U32(ih + 4));
    height = static_cast<int32_t>(U32(ih + 8));
    h->bits = U16(ih + 14);
    h->compression = U32(ih + 16);
    clrUsed = U32(ih + 32);
    h->paletteEntrySize = 4;
  }
  h->topDown = height < 0;
  if (height < 0) height = -height;
  if (width <= 0 || height <= 0 || !ImageSizeAllowed(static_cast<uint64_t>(width), static_cast<uint64_t>(height)))
    return false;
  h->width = static_cast<int>(width);
  h->height = static_cast<int>(height);

  size_t after = 14 + headerSize;  // where masks stored after a 40-byte header, then the palette, begin
  uint32_t masks[4] = {0, 0, 0, 0};
  switch (h->bits) {
    case 4:
    case 8:
      // Run-length rows are always stored bottom-up.
      if (h->compression == (h->bits == 8 ? kBiRle8 : kBiRle4) && !h->topDown) break;
      if (h->compression != kBiRgb) return false;
      break;
    case 1:
    case 24:
      if (h->compression != kBiRgb) return false;
      break;
    case 16:
    case 32:
      if (h->compression == kBiRgb) {
        if (h->bits == 16) {
          masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
        } else {
          masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
        }
      } else if (h->compression == kBiBitfields || h->compression == kBiAlphaBitfields) {
        if (headerSize == 64) return false;  // OS/2 2.x: 3 means Huffman coding
        const uint32_t count = h->compression == kBiAlphaBitfields ? 4 : 3;
        const uint8_t* m;
        if (headerSize >= 52) {
          m = ih + 40;
          if (headerSize >= 56) masks[3] = U32(ih + 52);
        } else {
          if (after + 4 * count > size) return false;
          m = data + after;
          after += 4 * count;
        }
        for (uint32_t i = 0; i < 3; ++i) masks[i] = U32(m + 4 * i);
        if (count == 4 && headerSize < 52) masks[3] = U32(m + 12);  // else from the header above
        if (!masks[0] && !masks[1] && !masks[2]) return false;
      } else {
        return false;
      }
      break;
    default:
      return false;
  }
  if (h->bits == 16) {
    for (uint32_t& m : masks) m &= 0xFFFF;
  }
  h->red = MakeChannel(masks[0]);
  h->green = MakeChannel(masks[1]);
  h->blue = MakeChannel(masks[2]);
  h->alpha = MakeChannel(masks[3]);

  h->paletteStart = after;
  h->paletteCount = 0;
  if (h->bits <= 8) {
    uint32_t count = 1u << h->bits;
    if (clrUsed && clrUsed < count) count = clrUsed;
    const size_t end = offBits < size ? offBits : size;
    const size_t room = end > after ? (end - after) / h->paletteEntrySize : 0;
    if (count > room) count = static_cast<uint32_t>(room);
    h->paletteCount = count;
  }
  if (offBits < 14 + headerSize || offBits >= size) return false;
  h->dataStart = offBits;
  h->stride = ((static_cast<uint64_t>(h->width) * h->bits + 31) / 32) * 4;
  if (h->compression == kBiRle8 || h->compression == kBiRle4) return true;  // checked while decoding
  // The last row may lack its padding; everything before it must be there.
  const uint64_t lastRow = (static_cast<uint64_t>(h->width) * h->bits + 7) / 8;
  const uint64_t need = h->stride * static_cast<uint64_t>(h->height - 1) + lastRow;
  return need <= size - offBits;
}

// The palette as RGBA; entries the file does not hold are opaque black.
void ReadPalette(const uint8_t* data, const BmpHeader& h, uint8_t (*palette)[4]) {
  std::memset(palette, 0, 256 * 4);
  for (uint32_t i = 0; i < h.paletteCount; ++i) {
    const uint8_t* e = data + h.paletteStart + static_cast<size_t>(i) * h.paletteEntrySize;
    palette[i][0] = e[2];
    palette[i][1] = e[1];
    palette[i][2] = e[0];
  }
  for (uint32_t i = 0; i < 256; ++i) palette[i][3] = 255;
}

// Run-length rows (RLE8, RLE4), bottom row first, from the data to the end of the
// file. Commands: a run (count, colour: one index, or two alternating 4-bit ones),
// and after a zero byte the end of the row (0), of the picture (1), a move right and
// up (2, dx, dy), or count >= 3 indices stored as they are, padded to 16 bits.
// Pixels right of the picture are dropped, pixels no command sets keep colour 0, a
// move past the top row ends the picture. Data that ends inside a command, or before
// the last row is done without the end of the picture, is a damaged file: false.
bool DecodeRunLength(const uint8_t* data, size_t size, const BmpHeader& h, uint8_t* out) {
  uint8_t palette[256][4];
  ReadPalette(data, h, palette);
  const size_t width = static_cast<size_t>(h.width), height = static_cast<size_t>(h.height);
  for (size_t i = 0; i < width * height; ++i) std::memcpy(out + i * 4, palette[0], 4);
  const bool four = h.compression == kBiRle4;
  const uint8_t* p = data + h.dataStart;
  const uint8_t* const end = data + size;
  size_t x = 0, y = 0;  // y counts rows from the bottom; x stops at width
  auto put = [&](uint32_t index) {  // x < width
    std::memcpy(out + ((height - 1 - y) * width + x) * 4, palette[index], 4);
    ++x;
  };
  while (y < height) {
    if (end - p < 2) return y == height - 1 && x == width;  // the last row is complete
    const uint32_t count = p[0], value = p[1];
    p += 2;
    if (count > 0) {
      for (uint32_t i = 0; i < count && x < width; ++i)
        put(four ? (i % 2 ? value & 15 : value >> 4) : value);
      continue;
    }
    if (value == 0) {
      x = 0;
      ++y;
    } else if (value == 1) {
      return true;
    } else if (value == 2) {
      if (end - p < 2) return false;
      x = x + p[0] < width ? x + p[0] : width;
      y += p[1];
      p += 2;
    } else {
      const size_t bytes = four ? (value + 1) / 2 : value;
      const size_t padded = bytes + (bytes & 1);
      if (static_cast<size_t>(end - p) < padded) return false;
      for (uint32_t i = 0; i < value && x < width; ++i)
        put(four ? (i % 2 ? p[i / 2] & 15 : p[i / 2] >> 4) : p[i]);
      p += padded;
    }
  }
  return true;
}

void DecodeRows(const uint8_t* data, const BmpHeader& h, uint8_t* out) {
  uint8_t palette[256][4];
  ReadPalette(data, h, palette);
  const size_t width = static_cast<size_t>(h.width);
  for (int y = 0; y < h.height; ++y) {
    const int sourceRow = h.topDown ? y : h.height - 1 - y;
    const uint8_t* row = data + h.dataStart + static_cast<size_t>(sourceRow) * h.stride;
    uint8_t* o = out + static_cast<size_t>(y) * width * 4;
    switch (h.bits) {
      case 1:
      case 4:
      case 8: {
        const uint32_t perByte = 8 / h.bits;
        const uint32_t mask = (1u << h.bits) - 1;
        for (size_t x = 0; x < width; ++x, o += 4) {
          const uint32_t shift = 8 - h.bits * (1 + static_cast<uint32_t>(x % perByte));
          const uint32_t index = (row[x / perByte] >> shift) & mask;
          std::memcpy(o, palette[index], 4);
        }
        break;
      }
      case 24:
        for (size_t x = 0; x < width; ++x, o += 4, row += 3) {
          o[0] = row[2];
          o[1] = row[1];
          o[2] = row[0];
          o[3] = 255;
        }
        break;
      default: {
        const size_t bytes = h.bits / 8;
        for (size_t x = 0; x < width; ++x, o += 4, row += bytes) {
          const uint32_t p = bytes == 2 ? U16(row) : U32(row);
          o[0] = Extract(h.red, p, 0);
          o[1] = Extract(h.green, p, 0);
          o[2] = Extract(h.blue, p, 0);
          o[3] = Extract(h.alpha, p, 255);
        }
        break;
      }
    }
  }
}

}  // namespace

bool ReadBmpInfo(const uint8_t* data, size_t size, ImageInfo* info) {
  BmpHeader h;
  if (!ParseHeader(data, size, &h)) return false;
  info->format = ImageFormat::Bmp;
  info->width = h.width;
  info->height = h.height;
  info->hasAlpha = h.alpha.mask != 0;
  return true;
}

bool DecodeBmp(const uint8_t* data, size_t size, int* width, int* height, bool* hasAlpha,
               std::vector<uint8_t>* rgba) {
  *width = 0;
  *height = 0;
  BmpHeader h;
  if (!ParseHeader(data, size, &h)) return false;
  if (!GrowImageBuffer(rgba, static_cast<size_t>(h.width) * static_cast<size_t>(h.height) * 4)) return false;
  if (h.compression == kBiRle8 || h.compression == kBiRle4) {
    if (!DecodeRunLength(data, size, h, rgba->data())) return false;
  } else {
    DecodeRows(data, h, rgba->data());
  }
  *width = h.width;
  *height = h.height;
  *hasAlpha = h.alpha.mask != 0;
  return true;
}

}  // namespace plat
