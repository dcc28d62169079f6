// Producers that resample a Surface: whole and cropped copies, the
// nearest-neighbour scale and the reflection strip.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "gfx/pixel.h"
#include "gfx/surface.h"
#include "gfx/surface_produce.h"

// Runs a producer into a temporary Surface when dst and src are the same, so a
// plane is never grown while it is being read; the result replaces dst's planes.
bool ProduceAliased(Surface& dst, const Surface& src, bool (*produce)(Surface&, const Surface&, const void*),
                    const void* args) {
  if (&dst != &src) return produce(dst, src, args);
  SurfaceHandle tmp;
  // The swap below runs even when this fails: dst then ends up empty, as it does after a failure
  // with separate Surfaces.
  const bool ok = produce(tmp, src, args);
  // dst takes the new planes and keeps its picture decoder; tmp frees the old planes.
  std::swap(static_cast<Surface&>(dst), static_cast<Surface&>(tmp));
  // The swap of the whole struct moved the decoder fields too. Swapping them back stops tmp's
  // destructor from releasing the decoder that dst still owns.
  std::swap(dst.imagingFactory, tmp.imagingFactory);
  std::swap(dst.releaseImagingFactory, tmp.releaseImagingFactory);
  return ok;
}

// The planes and their capacities stay, so the grow calls can reuse the blocks. It must not run on
// a Surface that is also the source, whose size is read afterwards.
void SurfaceClearSize(Surface& s) {
  s.width = 0;
  s.height = 0;
  s.alphaSize = 0;
}

namespace {

struct CopyArgs {
  int32_t w, h, srcX, srcY;
  uint32_t fill;
};

// The fill is not needed here, since every pixel is overwritten. Pixels take two bytes each and
// alpha one, hence count * 2 and count.
bool CopyWhole(Surface& dst, const Surface& src) {
  SurfaceClearSize(dst);
  uint64_t count = uint64_t(src.width) * uint64_t(src.height);
  bool withAlpha = SurfaceHasAlpha(src);
  if (!SurfaceGrowPixels(dst, count * 2)) return false;
  if (withAlpha && !SurfaceGrowAlpha(dst, count)) return false;
  if (count) std::memcpy(dst.pixels, src.pixels, count * 2);
  if (withAlpha && count) std::memcpy(dst.alpha, src.alpha, count);
  dst.width = src.width;
  dst.height = src.height;
  dst.alphaSize = withAlpha ? uint32_t(count) : 0;
  return true;
}

// Cropped copy: the part of the rectangle inside the source is copied, the
// rest keeps the fill (alpha 0), so a rectangle leaving the source never reads
// outside it.
bool CopyCropped(Surface& dst, const Surface& src, const void* p) {
  const CopyArgs& a = *static_cast<const CopyArgs*>(p);
  SurfaceClearSize(dst);
  // The result is never larger than the source: w = 500 on a source 320 wide gives 320. A zero or
  // negative w or h gives an empty result, not the source's size.
  int32_t dw = std::max(0, std::min(a.w, src.width));
  int32_t dh = std::max(0, std::min(a.h, src.height));
  uint64_t count = uint64_t(dw) * uint64_t(dh);
  bool withAlpha = SurfaceHasAlpha(src);
  if (!SurfaceGrowPixels(dst, count * 2)) return false;
  if (withAlpha && !SurfaceGrowAlpha(dst, count)) return false;
  // Works on bytes, so a fill of 0x12 makes each 16-bit pixel 0x1212.
  if (a.fill != 0 && count) std::memset(dst.pixels, int(a.fill & 0xFF), count * 2);
  if (withAlpha && count) std::memset(dst.alpha, 0, count);

  // Intersects the rectangle with the source, in 64 bits so that srcX + dw cannot overflow. With
  // srcX = -10, dw = 50 and a source 100 wide, x0 = 0 and x1 = 40: 40 columns are copied, starting
  // at output column 10.
  int64_t x0 = std::max<int64_t>(a.srcX, 0), x1 = std::min<int64_t>(int64_t(a.srcX) + dw, src.width);
  int64_t y0 = std::max<int64_t>(a.srcY, 0), y1 = std::min<int64_t>(int64_t(a.srcY) + dh, src.height);
  if (x1 > x0) {
    size_t n = size_t(x1 - x0);
    for (int64_t sy = y0; sy < y1; ++sy) {
      size_t from = size_t(sy) * size_t(src.width) + size_t(x0);
      size_t to = size_t(sy - a.srcY) * size_t(dw) + size_t(x0 - a.srcX);
      std::memcpy(dst.pixels + to, src.pixels + from, n * 2);
      if (withAlpha) std::memcpy(dst.alpha + to, src.alpha + from, n);
    }
  }
  dst.width = dw;
  dst.height = dh;
  dst.alphaSize = withAlpha ? uint32_t(count) : 0;
  return true;
}

bool CopyAny(Surface& dst, const Surface& src, const void* p) {
  const CopyArgs& a = *static_cast<const CopyArgs*>(p);
  if (a.w == 0 && a.h == 0 && a.srcX == 0 && a.srcY == 0) return CopyWhole(dst, src);
  return CopyCropped(dst, src, p);
}

struct ScaleArgs {
  int32_t width, height;
  bool keepAspect;
  int32_t firstRow = 0;  // the output rows made: [firstRow, firstRow + rows); rows < 0: all
  int32_t rows = -1;
};

// Rounds to nearest, halves up, for num >= 0 and den > 0: 7 / 2 gives 16 / 4 = 4, and 10 / 3 gives
// 23 / 6 = 3.
int64_t RoundedQuotient(int64_t num, int64_t den) { return (2 * num + den) / (2 * den); }

bool Scale(Surface& dst, const Surface& src, const void* p) {
  const ScaleArgs& a = *static_cast<const ScaleArgs*>(p);
  SurfaceClearSize(dst);
  int64_t tw, th;
  if (a.keepAspect) {
    if (src.width <= 0 || src.height <= 0) return true;
    // Tries the full height first and falls back to the full width when that is too wide. For a
    // 120 x 120 box, 200 x 300 gives rw = 80 and so 80 x 120; 300 x 200 gives rw = 180, too wide,
    // and so 120 x 80.
    int64_t rw = RoundedQuotient(int64_t(src.width) * a.height, src.height);
    if (rw >= 0 && rw <= a.width) {
      tw = rw;
      th = a.height;
    } else {
      tw = a.width;
      th = RoundedQuotient(int64_t(src.height) * a.width, src.width);
    }
  } else {
    tw = a.width == 0 ? src.width : a.width;
    th = a.height == 0 ? src.height : a.height;
  }
  // A very flat picture can end here: 1000 x 1 fitted into 100 x 100 rounds to a height of 0. That
  // counts as success with an empty dst.
  if (tw <= 0 || th <= 0 || src.width <= 0 || src.height <= 0) return true;  // an empty result
  if (tw > INT32_MAX || th > INT32_MAX) return false;
  // Cuts the requested rows to the scaled picture: firstRow = 90 and rows = 30 of 100 rows make
  // 10.
  const int64_t firstRow = a.rows < 0 ? 0 : std::clamp<int64_t>(a.firstRow, 0, th);
  const int64_t outRows = a.rows < 0 ? th : std::min<int64_t>(a.rows, th - firstRow);
  if (outRows <= 0) return true;
  uint64_t count = uint64_t(tw) * uint64_t(outRows);
  bool withAlpha = SurfaceHasAlpha(src);
  if (!SurfaceGrowPixels(dst, count * 2)) return false;
  if (withAlpha && !SurfaceGrowAlpha(dst, count)) return false;

  // The steps are rounded down, so the last position stays below the source's width or height and
  // no read leaves the planes. Scaling 100 columns to 200 steps by half a pixel and reads columns
  // 0, 0, 1, 1, 2, 2 and so on.
  const uint64_t stepX = (uint64_t(src.width) << FixedShift) / uint64_t(tw);
  const uint64_t stepY = (uint64_t(src.height) << FixedShift) / uint64_t(th);
  // The source column of every output column, once for the whole picture; an output
  // row whose source row is the one above's is a copy of the row above.
  thread_local std::vector<uint32_t> columns;
  columns.resize(size_t(tw));
  uint64_t posX = 0;
  for (int64_t i = 0; i < tw; ++i, posX += stepX) columns[size_t(i)] = uint32_t(posX >> FixedShift);
  const uint32_t* column = columns.data();
  const size_t width = size_t(tw);
  uint16_t* out = dst.pixels;
  uint8_t* outAlpha = dst.alpha;
  // Starting from the same product keeps strips made by separate calls aligned with the picture
  // scaled in one go.
  uint64_t posY = stepY * uint64_t(firstRow);  // what the sum of the rows above gives
  // Matches no real row, so the first output row is always sampled; it has no row above to copy.
  size_t lastRow = SIZE_MAX;
  for (int64_t j = 0; j < outRows; ++j, posY += stepY, out += width) {
    const size_t row = size_t(posY >> FixedShift);
    if (row == lastRow) {
      std::memcpy(out, out - width, width * 2);
      if (withAlpha) std::memcpy(outAlpha, outAlpha - width, width);
    } else {
      const uint16_t* in = src.pixels + row * size_t(src.width);
      size_t i = 0;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
      for (; i + 4 <= width; i += 4) {  // four pixels, one store
        // The first pixel goes in the lowest bits, which little-endian order stores first. The
        // memcpy makes the 8-byte store valid at any pixel's alignment.
        const uint64_t four = uint64_t(in[column[i]]) | uint64_t(in[column[i + 1]]) << 16 |
                              uint64_t(in[column[i + 2]]) << 32 | uint64_t(in[column[i + 3]]) << 48;
        std::memcpy(out + i, &four, 8);
      }
#endif
      // Finishes the last zero to three pixels, or does the whole row where the block above is not
      // compiled.
      for (; i < width; ++i) out[i] = in[column[i]];
      if (withAlpha) {
        const uint8_t* inAlpha = src.alpha + row * size_t(src.width);
        for (size_t i = 0; i < width; ++i) outAlpha[i] = inAlpha[column[i]];
      }
      lastRow = row;
    }
    if (withAlpha) outAlpha += width;
  }
  // Swapping with an empty vector gives the memory back, which clear() would not do.
  if (columns.size() > (1u << 16)) std::vector<uint32_t>().swap(columns);  // a huge picture's table is not kept
  dst.width = int32_t(tw);
  dst.height = int32_t(outRows);
  dst.alphaSize = withAlpha ? uint32_t(count) : 0;
  return true;
}

// Output row k is source row height - 1 - k. With a height of 240 and rows = 0, 80 rows are made,
// from source row 239 up to row 160. The source's own alpha is ignored: the strip gets one
// constant value.
bool Reflect(Surface& dst, const Surface& src, const void* p) {
  int32_t rows = *static_cast<const int32_t*>(p);
  SurfaceClearSize(dst);
  if (rows == 0) rows = src.height / 3;
  rows = std::clamp(rows, 0, src.height);
  uint64_t count = uint64_t(src.width) * uint64_t(rows);
  if (!SurfaceGrowPixels(dst, count * 2) || !SurfaceGrowAlpha(dst, count)) return false;
  for (int32_t k = 0; k < rows; ++k)
    std::memcpy(dst.pixels + size_t(k) * size_t(src.width),
                src.pixels + size_t(src.height - 1 - k) * size_t(src.width), size_t(src.width) * 2);
  if (count) std::memset(dst.alpha, ReflectionAlpha, count);
  // Keeps width and height both 0 when no row is made, as for a source less than three rows high
  // with rows = 0.
  dst.width = rows ? src.width : 0;
  dst.height = rows;
  dst.alphaSize = uint32_t(count);
  return true;
}

}  // namespace

bool SurfaceCopy(Surface& dst, const Surface& src, int32_t w, int32_t h, int32_t srcX, int32_t srcY, uint32_t fill) {
  // A source without pixels is refused before anything is cleared, so dst keeps its old picture; a
  // failure inside the producer leaves it empty.
  if (!SurfaceHasPixels(src)) return false;
  CopyArgs args{w, h, srcX, srcY, fill};
  if (&dst == &src && w == 0 && h == 0 && srcX == 0 && srcY == 0) return true;
  return ProduceAliased(dst, src, CopyAny, &args);
}

bool SurfaceScale(Surface& dst, const Surface& src, int32_t width, int32_t height, bool keepAspect) {
  if (!SurfaceHasPixels(src)) return false;
  ScaleArgs args{width, height, keepAspect};
  return ProduceAliased(dst, src, Scale, &args);
}

bool SurfaceScaleRows(Surface& dst, const Surface& src, int32_t width, int32_t height, int32_t firstRow, int32_t rows) {
  if (!SurfaceHasPixels(src)) return false;
  // A negative count would mean all rows to Scale, so it becomes 0 here and yields an empty
  // result.
  ScaleArgs args{width, height, false, firstRow, std::max(rows, 0)};
  return ProduceAliased(dst, src, Scale, &args);
}

bool SurfaceReflect(Surface& dst, const Surface& src, int32_t rows) {
  if (!SurfaceHasPixels(src)) return false;
  return ProduceAliased(dst, src, Reflect, &rows);
}
