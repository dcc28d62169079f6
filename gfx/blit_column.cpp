// BlitColumn: a 1-pixel-wide source stretched across a band, one colour per row.
#include <cstddef>
#include <algorithm>

#include "gfx/blit_rows.h"
#include "gfx/display.h"
#include "gfx/pixel.h"
#include "gfx/surface.h"

namespace {

// A step of 2 bytes means horizontal neighbours are adjacent in memory, so one fill covers the
// span; turned screens step pixel by pixel.
void FillSpan(uint8_t* d, int32_t xStep, int32_t n, uint16_t p) {
  if (xStep == 2) {
    std::fill_n(reinterpret_cast<uint16_t*>(d), n, p);
    return;
  }
  for (int32_t i = 0; i < n; ++i, d += xStep) *reinterpret_cast<uint16_t*>(d) = p;
}

void BlendSpan(uint8_t* d, int32_t xStep, int32_t n, uint16_t p, uint32_t a, unsigned sh, uint32_t m) {
  if (xStep == 2) {
    BlendSpanConstant(reinterpret_cast<uint16_t*>(d), n, p, a, sh, m);
    return;
  }
  for (int32_t i = 0; i < n; ++i, d += xStep) {
    uint16_t* q = reinterpret_cast<uint16_t*>(d);
    *q = PixelBlend(p, *q, a, sh, m);
  }
}

}  // namespace

bool BlitColumn(const Surface& src, const Display& display, int32_t x, int32_t y, int32_t w, int32_t h,
                int32_t mode, int32_t alpha) {
  if (!SurfaceHasPixels(src) || !display.origin) return false;
  // Height is never stretched: zero or an h beyond the source gives the source height.
  int64_t rows = h == 0 ? src.height : std::min<int64_t>(h, src.height);
  int64_t top = y, firstRow = 0;
  // With y = -3, 10 rows and a display height of 5, this cuts rows to 8; the next line skips 3,
  // leaving source rows 3 to 7.
  if (top + rows > display.height) rows = display.height - top;
  if (top < 0) { firstRow = -top; rows += top; top = 0; }
  int64_t left = std::max<int64_t>(x, 0);
  int64_t right = std::min<int64_t>(int64_t(x) + w, display.width);
  if (rows <= 0 || right <= left || src.width <= 0) return true;

  uint32_t a = ClampAlpha(alpha);
  bool withAlpha = SurfaceHasAlpha(src);
  bool keyedAlpha = mode == OpKeyedAlpha;
  // The check above keeps firstRow inside the source. With an alpha plane the key comes from the
  // first visible row, so it changes with top clipping.
  uint16_t key = withAlpha ? src.pixels[size_t(firstRow) * size_t(src.width)] : src.pixels[0];
  if (!withAlpha && mode != OpCopy && mode != OpBlend && mode != OpKeyed) return true;

  int32_t n = int32_t(right - left);
  unsigned sh = display.spreadShift;
  uint32_t m = display.spreadMask;
  uint8_t* d = display.origin + ptrdiff_t(top) * display.yStep + ptrdiff_t(left) * display.xStep;
  for (int64_t r = firstRow; r < firstRow + rows; ++r, d += display.yStep) {
    size_t at = size_t(r) * size_t(src.width);
    uint16_t p = src.pixels[at];
    uint32_t e;
    if (withAlpha) {
      // Plane 20 with a = 16 gives 320 >> 5 = 10; results of 32 or more become a plain fill below.
      e = (uint32_t(src.alpha[at]) * a) >> AlphaShift;
      if (keyedAlpha && p == key) continue;
    } else {
      // OpCopy ignores the alpha argument, so even 0 draws opaquely.
      e = mode == OpCopy ? 32 : a;
      if (mode == OpKeyed && p == key) continue;
    }
    if (e == 0) continue;
    if (e >= 32)
      FillSpan(d, display.xStep, n, p);
    else
      BlendSpan(d, display.xStep, n, p, e, sh, m);
  }
  return true;
}
