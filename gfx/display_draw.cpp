// Colours, brushes, clearing and rectangle fills of the back buffer.
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "gfx/blit_rows.h"
#include "gfx/display.h"
#include "gfx/pixel.h"

// Everything here writes native 16-bit pixels straight into the back buffer; showing them is left
// to Present. A colour packed by MakeColor reaches the pixels through a Brush: SelectBrush stores
// the pointer and FillRect reads its colour at each fill, so a selected brush must stay alive. The
// clears and FillRect do nothing without a back buffer.
uint16_t MakeColor(const Display& d, uint32_t r, uint32_t g, uint32_t b) {
  // In RGB565, (255, 128, 0) gives 31 << 11 | 32 << 5 | 0 = 0xFC00.
  return uint16_t((((r & 0xFF) >> 3) << d.redShift) | (((g & 0xFF) >> d.greenLoss) << 5) | ((b & 0xFF) >> 3));
}

void ClearBackBuffer(Display& d, uint8_t byte) {
  if (d.backBuffer) std::memset(d.backBuffer, byte, size_t(d.byteCount));
}

namespace {

// The back buffer's (column, row) of a logical pixel of the display.
void PhysicalPixel(const Display& d, int32_t x, int32_t y, int32_t* column, int32_t* row) {
  // The steps may be negative. On a 240 x 320 panel turned 90 degrees, logical (10, 5) lies 309 *
  // 480 + 10 bytes in: column 5, row 309.
  const ptrdiff_t at = (d.origin - reinterpret_cast<uint8_t*>(d.backBuffer)) + ptrdiff_t(y) * d.yStep +
                       ptrdiff_t(x) * d.xStep;
  *column = int32_t((at / 2) % d.physicalWidth);
  *row = int32_t((at / 2) / d.physicalWidth);
}

// The back buffer's rectangle under a logical one clipped to the display; false
// when nothing is left or the layout is not rows of physical pixels.
bool PhysicalRect(const Display& d, const Rect& r, Rect* out) {
  if (!d.origin || d.xStride != 2 || d.yStride != 2 * d.physicalWidth) return false;
  const Rect c{std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, d.width), std::min(r.bottom, d.height)};
  if (c.left >= c.right || c.top >= c.bottom) return false;
  int32_t x0, y0, x1, y1;
  PhysicalPixel(d, c.left, c.top, &x0, &y0);
  // Maps the last pixel inside, since the exclusive corner could fall outside the buffer or wrap
  // into another row. A turn can reverse either axis, hence the min and max below.
  PhysicalPixel(d, c.right - 1, c.bottom - 1, &x1, &y1);
  *out = {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1) + 1, std::max(y0, y1) + 1};
  // A turn may swap width and height but keeps the area; a mismatch makes the caller clear
  // everything.
  return int64_t(out->Width()) * out->Height() == int64_t(c.Width()) * c.Height();
}

}  // namespace

void ClearBackBufferOutside(Display& d, uint8_t byte, const Rect& kept) {
  Rect p;
  if (!d.backBuffer) return;
  // Clearing the kept pixels too is harmless, as the next pass overwrites them.
  if (!PhysicalRect(d, kept, &p)) return ClearBackBuffer(d, byte);
  const size_t row = size_t(d.physicalWidth);
  uint16_t* pixels = d.backBuffer;
  std::memset(pixels, byte, row * size_t(p.top) * 2);
  for (int32_t y = p.top; y < p.bottom; ++y) {
    uint16_t* line = pixels + row * size_t(y);
    std::memset(line, byte, size_t(p.left) * 2);
    std::memset(line + p.right, byte, (row - size_t(p.right)) * 2);
  }
  std::memset(pixels + row * size_t(p.bottom), byte, row * size_t(d.physicalHeight - p.bottom) * 2);
}

Brush* SelectBrush(Display& d, Brush* object) {
  if (!object) {
    d.lastError = DisplayErrorNoObject;
    return nullptr;
  }
  Brush* previous = nullptr;
  if (object->kind == BrushKind) {
    previous = d.brush;
    d.brush = object;
  } else if (object->kind == PenKind) {
    previous = d.pen;
    d.pen = object;
  }
  // An object of any other kind changes nothing and returns null without setting lastError.
  return previous;
}

void FillRect(Display& d, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t alpha, int32_t orientation) {
  if (!d.brush || !d.backBuffer) return;
  const int64_t pw = d.physicalWidth, ph = d.physicalHeight;
  int64_t ax, bx, ay, by;  // physical corners
  // The orientation argument decides the mapping, not the display's current one. Corners are pixel
  // edges, so there is no - 1: with ph = 320, x from 10 to 30 becomes rows 290 to 309.
  if (orientation == Orientation90) {
    ax = y1; bx = y2;
    ay = ph - x1; by = ph - x2;
  } else if (orientation == Orientation270) {
    ax = pw - y1; bx = pw - y2;
    ay = x1; by = x2;
  } else {
    ax = x1; bx = x2;
    ay = y1; by = y2;
  }
  // Accepts corners in either order; 64-bit values keep the subtractions above from overflowing.
  int64_t left = std::max<int64_t>(std::min(ax, bx), 0), right = std::min<int64_t>(std::max(ax, bx), pw);
  int64_t top = std::max<int64_t>(std::min(ay, by), 0), bottom = std::min<int64_t>(std::max(ay, by), ph);
  if (left >= right || top >= bottom) return;
  const uint16_t colour = d.brush->colour;
  // 0 leaves the pixels untouched, and 32 or more takes the plain fill.
  const uint32_t a = alpha < 0 ? 0u : alpha > 32 ? 32u : uint32_t(alpha);
  const unsigned sh = d.spreadShift;
  const uint32_t m = d.spreadMask;
  const size_t n = size_t(right - left);
  for (int64_t y = top; y < bottom; ++y) {
    uint16_t* row = d.backBuffer + size_t(y) * size_t(pw) + size_t(left);
    if (a == 32) {
      std::fill_n(row, n, colour);
    } else if (a != 0) {
      BlendSpanConstant(row, int32_t(n), colour, a, sh, m);
    }
  }
}
