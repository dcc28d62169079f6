// The row loops behind the blits: one clipped rectangle, the mode chosen
// before the loop, destination addressed by byte steps so that every screen
// orientation costs nothing per pixel.
#pragma once
#include <cstdint>

struct BlitRows {
  const uint16_t* src;     // first source pixel drawn
  const uint8_t* srcAlpha; // matching alpha byte, or null without alpha plane
  int32_t srcStride;       // source row stride in pixels
  uint8_t* dst;            // address of the first destination pixel
  int32_t dstXStep;        // bytes to the right neighbour
  int32_t dstYStep;        // bytes to the next row down
  int32_t columns;
  int32_t rows;
};

// The pixel rules shared by BlitSurface and BlitSurfaceTo once clipping is done.
struct BlitRule {
  enum Kind { Nothing, Copy, Blend, KeyedCopy, KeyedBlend, AlphaPlane, AlphaPlaneKeyed } kind;
  uint32_t alpha;  // constant factor 0..32
  uint16_t key;
};

void RunBlitRows(const BlitRows& rows, const BlitRule& rule, unsigned spreadShift, uint32_t spreadMask);

// Row helpers of the fills and fades (contiguous pixels):
// d[i] = blend of colour over d[i] with factor a (1..31).
void BlendSpanConstant(uint16_t* d, int32_t n, uint16_t colour, uint32_t a, unsigned spreadShift, uint32_t spreadMask);
// to[i] = from[i] scaled towards black by k/32; to may equal from.
void DarkenSpan(uint16_t* to, const uint16_t* from, int32_t n, uint32_t k, unsigned spreadShift, uint32_t spreadMask);

// Clamps an alpha argument to 0..32.
inline uint32_t ClampAlpha(int32_t alpha) { return alpha < 0 ? 0u : alpha > 32 ? 32u : uint32_t(alpha); }
