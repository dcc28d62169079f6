// Row loops of the blits, one loop per rule; the contiguous case (xStep = one
// pixel) is a separate instantiation so that rows become plain array loops.
#include "gfx/blit_rows.h"

#include <cstring>

#include "gfx/pixel.h"

namespace {

template <bool Contiguous>
struct Row {
  uint16_t* base;
  int32_t step;  // pixels, used when not contiguous
  uint16_t& operator[](int32_t i) const { return Contiguous ? base[i] : base[i * step]; }
};

template <bool Contiguous>
void CopyLoop(const BlitRows& r) {
  const uint16_t* s = r.src;
  uint8_t* d = r.dst;
  for (int32_t y = 0; y < r.rows; ++y, s += r.srcStride, d += r.dstYStep) {
    if (Contiguous) {
      std::memmove(d, s, size_t(r.columns) * 2);
    } else {
      Row<false> row{reinterpret_cast<uint16_t*>(d), r.dstXStep / 2};
      for (int32_t x = 0; x < r.columns; ++x) row[x] = s[x];
    }
  }
}

template <bool Contiguous>
void BlendLoop(const BlitRows& r, uint32_t a, unsigned sh, uint32_t m) {
  const uint16_t* s = r.src;
  uint8_t* d = r.dst;
  for (int32_t y = 0; y < r.rows; ++y, s += r.srcStride, d += r.dstYStep) {
    Row<Contiguous> row{reinterpret_cast<uint16_t*>(d), r.dstXStep / 2};
    for (int32_t x = 0; x < r.columns; ++x) row[x] = PixelBlend(s[x], row[x], a, sh, m);
  }
}

template <bool Contiguous>
void KeyedCopyLoop(const BlitRows& r, uint16_t key) {
  const uint16_t* s = r.src;
  uint8_t* d = r.dst;
  for (int32_t y = 0; y < r.rows; ++y, s += r.srcStride, d += r.dstYStep) {
    Row<Contiguous> row{reinterpret_cast<uint16_t*>(d), r.dstXStep / 2};
    for (int32_t x = 0; x < r.columns; ++x) {
      uint16_t p = s[x];
      if (p != key) row[x] = p;
    }
  }
}

template <bool Contiguous>
void KeyedBlendLoop(const BlitRows& r, uint16_t key, uint32_t a, unsigned sh, uint32_t m) {
  const uint16_t* s = r.src;
  uint8_t* d = r.dst;
  for (int32_t y = 0; y < r.rows; ++y, s += r.srcStride, d += r.dstYStep) {
    Row<Contiguous> row{reinterpret_cast<uint16_t*>(d), r.dstXStep / 2};
    for (int32_t x = 0; x < r.columns; ++x) {
      uint16_t p = s[x];
      if (p != key) row[x] = PixelBlend(p, row[x], a, sh, m);
    }
  }
}

// Per-pixel factor e = (plane * a) >> 5: 0 skips, 32 copies, else blends.
template <bool Contiguous, bool Keyed>
void AlphaPlaneLoop(const BlitRows& r, uint16_t key, uint32_t a, unsigned sh, uint32_t m) {
  const uint16_t* s = r.src;
  const uint8_t* al = r.srcAlpha;
  uint8_t* d = r.dst;
  for (int32_t y = 0; y < r.rows; ++y, s += r.srcStride, al += r.srcStride, d += r.dstYStep) {
    Row<Contiguous> row{reinterpret_cast<uint16_t*>(d), r.dstXStep / 2};
    for (int32_t x = 0; x < r.columns; ++x) {
      uint32_t e = (uint32_t(al[x]) * a) >> AlphaShift;
      if (e == 0) continue;
      uint16_t p = s[x];
      if (Keyed && p == key) continue;
      row[x] = e >= uint32_t(AlphaOpaque) ? p : PixelBlend(p, row[x], e, sh, m);
    }
  }
}

template <bool Contiguous>
void Run(const BlitRows& r, const BlitRule& rule, unsigned sh, uint32_t m) {
  switch (rule.kind) {
    case BlitRule::Nothing: return;
    case BlitRule::Copy: CopyLoop<Contiguous>(r); return;
    case BlitRule::Blend: BlendLoop<Contiguous>(r, rule.alpha, sh, m); return;
    case BlitRule::KeyedCopy: KeyedCopyLoop<Contiguous>(r, rule.key); return;
    case BlitRule::KeyedBlend: KeyedBlendLoop<Contiguous>(r, rule.key, rule.alpha, sh, m); return;
    case BlitRule::AlphaPlane: AlphaPlaneLoop<Contiguous, false>(r, rule.key, rule.alpha, sh, m); return;
    case BlitRule::AlphaPlaneKeyed: AlphaPlaneLoop<Contiguous, true>(r, rule.key, rule.alpha, sh, m); return;
  }
}

}  // namespace

void RunBlitRows(const BlitRows& rows, const BlitRule& rule, unsigned spreadShift, uint32_t spreadMask) {
  if (rows.rows <= 0 || rows.columns <= 0) return;
  if (rows.dstXStep == 2)
    Run<true>(rows, rule, spreadShift, spreadMask);
  else
    Run<false>(rows, rule, spreadShift, spreadMask);
}
