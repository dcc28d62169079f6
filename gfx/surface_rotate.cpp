// SurfaceRotate: rotation about the top-left corner into the bounding box.
// Floating point is used only for the corners and the two 8.8 factors.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "gfx/pixel.h"
#include "gfx/surface.h"
#include "gfx/surface_produce.h"

namespace {

// Quotients rounded down and up (den > 0).
int64_t FloorDiv(int64_t num, int64_t den) { return num >= 0 ? num / den : -((-num + den - 1) / den); }
int64_t CeilDiv(int64_t num, int64_t den) { return num >= 0 ? (num + den - 1) / den : -((-num) / den); }

// Narrows [first, last) to the steps k with 0 <= start + k * step < limit.
void KeepInside(int64_t start, int64_t step, int64_t limit, int64_t* first, int64_t* last) {
  int64_t lo, hi;  // the steps inside, [lo, hi]
  if (step == 0) {
    if (start >= 0 && start < limit) return;
    *last = *first;
    return;
  }
  if (step > 0) {
    lo = CeilDiv(-start, step);
    hi = FloorDiv(limit - 1 - start, step);
  } else {
    lo = CeilDiv(start - (limit - 1), -step);
    hi = FloorDiv(start, -step);
  }
  *first = std::max(*first, lo);
  *last = std::min(*last, hi + 1);
  if (*last < *first) *last = *first;
}

bool Rotate(Surface& dst, const Surface& src, const void* p) {
  const int32_t degrees = static_cast<const int32_t*>(p)[0];
  const uint32_t fill = static_cast<const uint32_t*>(p)[1];
  SurfaceClearSize(dst);

  float theta = float(double(degrees) * 3.14159265358979323846 / 180.0);
  float c = std::cos(theta);
  float s = std::sin(theta);
  int64_t C = int64_t(std::trunc(256.0f * c));
  int64_t S8 = int64_t(std::trunc(256.0f * s));

  const int32_t W = src.width, H = src.height;
  const float cornerX[4] = {0.0f, float(W), 0.0f, float(W)};
  const float cornerY[4] = {0.0f, 0.0f, float(H), float(H)};
  int64_t minX = 0, maxX = 0, minY = 0, maxY = 0;
  for (int i = 0; i < 4; ++i) {
    float fx = cornerX[i] * c - cornerY[i] * s;
    float fy = cornerX[i] * s + cornerY[i] * c;
    int64_t mx = int64_t(std::trunc(fx)), my = int64_t(std::trunc(fy));
    if (i == 0 || mx < minX) minX = mx;
    if (i == 0 || mx > maxX) maxX = mx;
    if (i == 0 || my < minY) minY = my;
    if (i == 0 || my > maxY) maxY = my;
  }
  int64_t rw = maxX - minX, rh = maxY - minY;
  uint64_t count = uint64_t(rw) * uint64_t(rh);
  bool withAlpha = SurfaceHasAlpha(src);
  if (!SurfaceGrowPixels(dst, count * 2)) return false;
  if (withAlpha && !SurfaceGrowAlpha(dst, count)) return false;
  if (count) std::memset(dst.pixels, int(fill & 0xFF), count * 2);
  if (withAlpha && count) std::memset(dst.alpha, 0, count);

  const int64_t limitU = int64_t(W) << FixedShift, limitV = int64_t(H) << FixedShift;
  uint16_t* out = dst.pixels;
  uint8_t* outAlpha = dst.alpha;
  int64_t rowU = minX * C + minY * S8;
  int64_t rowV = minY * C - minX * S8;
  for (int64_t y = minY; y < maxY; ++y, rowU += S8, rowV += C, out += rw) {
    // The run of the row whose source position lies inside the picture: the steps k
    // with 0 <= rowU + k * C < limitU and 0 <= rowV - k * S8 < limitV.
    int64_t first = 0, last = rw;  // [first, last)
    KeepInside(rowU, C, limitU, &first, &last);
    KeepInside(rowV, -S8, limitV, &first, &last);
    int64_t u = rowU + first * C, v = rowV - first * S8;
    for (int64_t k = first; k < last; ++k, u += C, v -= S8) {
      const size_t at = size_t(v >> FixedShift) * size_t(W) + size_t(u >> FixedShift);
      out[k] = src.pixels[at];
      if (withAlpha) outAlpha[(out - dst.pixels) + k] = src.alpha[at];
    }
  }
  dst.width = int32_t(rw);
  dst.height = int32_t(rh);
  dst.alphaSize = withAlpha ? uint32_t(count) : 0;
  return true;
}

}  // namespace

bool SurfaceRotate(Surface& dst, const Surface& src, int32_t degrees, uint32_t fill) {
  if (!SurfaceHasPixels(src)) return false;
  uint32_t args[2] = {uint32_t(degrees), fill};
  return ProduceAliased(dst, src, Rotate, args);
}
