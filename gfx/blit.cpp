// BlitSurface and BlitSurfaceTo: clip once, choose the pixel rule, run the rows.
#include <cstddef>
#include <algorithm>

#include "gfx/blit_rows.h"
#include "gfx/display.h"
#include "gfx/pixel.h"
#include "gfx/surface.h"

namespace {

struct Clipped {
  int32_t x, y, w, h, srcX, srcY;
  int32_t keyX, keyY;  // top-left of the drawn rectangle after the row clip
};

// The clipping order of the blits. Positions are widened so that no caller
// value can overflow; a source rectangle that leaves the source is cut to it.
bool ClipBlit(const Surface& src, int32_t dstW, int32_t dstH, int64_t x, int64_t y, int64_t w, int64_t h,
              int64_t srcX, int64_t srcY, Clipped* out) {
  if (w == 0) w = src.width;
  if (h == 0) h = src.height;
  if (srcX < 0) { x -= srcX; w += srcX; srcX = 0; }
  if (srcY < 0) { y -= srcY; h += srcY; srcY = 0; }
  if (srcX + w > src.width) w = src.width - srcX;
  if (srcY + h > src.height) h = src.height - srcY;
  if (x + w > dstW) w = dstW - x;
  if (y + h > dstH) h = dstH - y;
  if (y < 0) { srcY -= y; h += y; y = 0; }
  int64_t keyX = srcX, keyY = srcY;
  if (x < 0) { srcX -= x; w += x; x = 0; }
  if (w <= 0 || h <= 0) return false;
  *out = {int32_t(x), int32_t(y), int32_t(w), int32_t(h), int32_t(srcX), int32_t(srcY), int32_t(keyX), int32_t(keyY)};
  return true;
}

// The rule of a source without alpha plane; keyed mode uses the given key.
BlitRule PlainRule(int32_t mode, uint32_t a, uint16_t key) {
  switch (mode) {
    case OpCopy: return {BlitRule::Copy, 32, 0};
    case OpBlend:
      if (a == 0) return {BlitRule::Nothing, 0, 0};
      return {a == 32 ? BlitRule::Copy : BlitRule::Blend, a, 0};
    case OpKeyed:
      if (a == 0) return {BlitRule::Nothing, 0, 0};
      return {a == 32 ? BlitRule::KeyedCopy : BlitRule::KeyedBlend, a, key};
    default: return {BlitRule::Nothing, 0, 0};
  }
}

BlitRows RowsOf(const Surface& src, const Clipped& c, uint8_t* dst, int32_t xStep, int32_t yStep, bool withAlpha) {
  size_t first = size_t(c.srcY) * size_t(src.width) + size_t(c.srcX);
  return {src.pixels + first, withAlpha ? src.alpha + first : nullptr, src.width, dst, xStep, yStep, c.w, c.h};
}

}  // namespace

bool BlitSurface(const Surface& src, const Display& display, int32_t x, int32_t y, int32_t w, int32_t h,
                 int32_t srcX, int32_t srcY, int32_t mode, int32_t alpha) {
  if (!SurfaceHasPixels(src) || !display.origin) return false;
  Clipped c;
  if (!ClipBlit(src, display.width, display.height, x, y, w, h, srcX, srcY, &c)) return true;
  uint32_t a = ClampAlpha(alpha);
  bool withAlpha = SurfaceHasAlpha(src);
  BlitRule rule;
  if (withAlpha) {
    uint16_t key = src.pixels[size_t(c.keyY) * size_t(src.width) + size_t(c.keyX)];
    rule = {mode == OpKeyedAlpha ? BlitRule::AlphaPlaneKeyed : BlitRule::AlphaPlane, a, key};
    if (a == 0) rule.kind = BlitRule::Nothing;
  } else {
    rule = PlainRule(mode, a, src.pixels[0]);  // skins share the key of pixel (0, 0)
  }
  uint8_t* dst = display.origin + ptrdiff_t(c.y) * display.yStep + ptrdiff_t(c.x) * display.xStep;
  RunBlitRows(RowsOf(src, c, dst, display.xStep, display.yStep, withAlpha), rule, display.spreadShift,
              display.spreadMask);
  return true;
}

bool BlitSurfaceTo(Surface& dst, const Display& display, const Surface& src, int32_t x, int32_t y, int32_t w,
                   int32_t h, int32_t srcX, int32_t srcY, int32_t mode, int32_t alpha) {
  if (!SurfaceHasPixels(src) || !SurfaceHasPixels(dst)) return false;
  Clipped c;
  if (!ClipBlit(src, dst.width, dst.height, x, y, w, h, srcX, srcY, &c)) return true;
  uint32_t a = ClampAlpha(alpha);
  bool withAlpha = SurfaceHasAlpha(src);
  BlitRule rule;
  if (withAlpha) {
    rule = {a == 0 ? BlitRule::Nothing : BlitRule::AlphaPlane, a, 0};  // the mode is ignored
  } else {
    rule = PlainRule(mode, a, src.pixels[size_t(c.keyY) * size_t(src.width) + size_t(c.keyX)]);
  }
  int32_t yStep = dst.width * 2;
  uint8_t* to = reinterpret_cast<uint8_t*>(dst.pixels) + ptrdiff_t(c.y) * yStep + ptrdiff_t(c.x) * 2;
  RunBlitRows(RowsOf(src, c, to, 2, yStep, withAlpha), rule, display.spreadShift, display.spreadMask);
  return true;
}
