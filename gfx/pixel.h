// 16-bit pixel arithmetic shared by every drawing loop: channel spreading, the
// blend, the scaling towards black, and the 8.8 fixed point of the loops.
#pragma once
#include <cstdint>

// Fixed-point positions and steps inside pixel loops carry 8 fractional bits.
constexpr int FixedShift = 8;
constexpr int32_t FixedOne = 1 << FixedShift;

// Alpha values run from 0 (transparent) to 32 (opaque).
constexpr int32_t AlphaOpaque = 32;
constexpr int AlphaShift = 5;

// The two native formats and their spread constants.
constexpr uint8_t Rgb565SpreadShift = 16;
constexpr uint32_t Rgb565SpreadMask = 0x07E0F81Fu;
constexpr uint8_t Rgb555SpreadShift = 15;
constexpr uint32_t Rgb555SpreadMask = 0x01F07C1Fu;

#if defined(__GNUC__)
#define ORVANE_PIXEL_INLINE inline __attribute__((always_inline))
#else
#define ORVANE_PIXEL_INLINE inline
#endif

// Spreads a pixel into a 32-bit word with at least five zero bits above each
// channel, so that a channel can be multiplied by a 5-bit factor in place.
ORVANE_PIXEL_INLINE uint32_t PixelSpread(uint32_t p, unsigned s, uint32_t m) { return (p | (p << s)) & m; }

ORVANE_PIXEL_INLINE uint16_t PixelFold(uint32_t r, unsigned s) { return static_cast<uint16_t>(r | (r >> s)); }

// Source over destination with factor a (0..32); one multiply for all channels.
// The borrows of the wrapped difference land in the gaps and are masked away.
ORVANE_PIXEL_INLINE uint16_t PixelBlend(uint32_t src, uint32_t dst, uint32_t a, unsigned s, uint32_t m) {
  uint32_t sp = PixelSpread(src, s, m);
  uint32_t dp = PixelSpread(dst, s, m);
  uint32_t r = (dp + (((sp - dp) * a) >> AlphaShift)) & m;
  return PixelFold(r, s);
}

// Scales a pixel towards black by k/32 (k 0..32).
ORVANE_PIXEL_INLINE uint16_t PixelDarken(uint32_t p, uint32_t k, unsigned s, uint32_t m) {
  return PixelFold(m & ((PixelSpread(p, s, m) * k) >> AlphaShift), s);
}
