// Row loops of the blits, one loop per rule. Rows with a destination step of
// one pixel (the upright screen and Surfaces) run eight pixels at a time on
// vector words with the same spread arithmetic, one multiply per pixel; turned
// screens, whose logical columns are the contiguous runs, turn the source tile
// by tile and run the same row loops on its columns; any other layout runs the
// plain loop with the byte steps.
#include "gfx/blit_rows.h"

#include <cstddef>
#include <cstring>

#include "gfx/blit_rows_x86.h"
#include "gfx/pixel.h"

namespace {

// ---- strided rows (other layouts) ----------------------------------------

// The pixel rules as small functors, so the loops below are written once.
struct CopyOp {
  void operator()(uint16_t& d, uint16_t s, uint8_t) const { d = s; }
};
struct BlendOp {
  uint32_t a;
  unsigned sh;
  uint32_t m;
  void operator()(uint16_t& d, uint16_t s, uint8_t) const { d = PixelBlend(s, d, a, sh, m); }
};
struct KeyedCopyOp {
  uint16_t key;
  void operator()(uint16_t& d, uint16_t s, uint8_t) const {
    if (s != key) d = s;
  }
};
struct KeyedBlendOp {
  uint16_t key;
  uint32_t a;
  unsigned sh;
  uint32_t m;
  void operator()(uint16_t& d, uint16_t s, uint8_t) const {
    if (s != key) d = PixelBlend(s, d, a, sh, m);
  }
};
template <bool Keyed>
struct AlphaOp {
  uint16_t key;
  uint32_t a;
  unsigned sh;
  uint32_t m;
  void operator()(uint16_t& d, uint16_t s, uint8_t plane) const {
    uint32_t e = (uint32_t(plane) * a) >> AlphaShift;
    if (e == 0 || (Keyed && s == key)) return;
    d = e >= 32 ? s : PixelBlend(s, d, e, sh, m);
  }
};

// Rows walked with the destination's byte steps, one pixel at a time (screens
// whose logical columns are not contiguous either; the turned ones are RunTurned's).
template <typename Op>
void Strided(const BlitRows& r, Op op) {
  for (int32_t y = 0; y < r.rows; ++y) {
    uint8_t* d = r.dst + ptrdiff_t(y) * r.dstYStep;
    const uint16_t* s = r.src + size_t(y) * size_t(r.srcStride);
    const uint8_t* al = r.srcAlpha ? r.srcAlpha + size_t(y) * size_t(r.srcStride) : nullptr;
    for (int32_t x = 0; x < r.columns; ++x, d += r.dstXStep)
      op(*reinterpret_cast<uint16_t*>(d), s[x], al ? al[x] : uint8_t(0));
  }
}

void RunStrided(const BlitRows& r, const BlitRule& rule, unsigned sh, uint32_t m) {
  const uint16_t key = rule.key;
  const uint32_t a = rule.alpha;
  switch (rule.kind) {
    case BlitRule::Nothing: return;
    case BlitRule::Copy: Strided(r, CopyOp{}); return;
    case BlitRule::Blend: Strided(r, BlendOp{a, sh, m}); return;
    case BlitRule::KeyedCopy: Strided(r, KeyedCopyOp{key}); return;
    case BlitRule::KeyedBlend: Strided(r, KeyedBlendOp{key, a, sh, m}); return;
    case BlitRule::AlphaPlane: Strided(r, AlphaOp<false>{key, a, sh, m}); return;
    case BlitRule::AlphaPlaneKeyed: Strided(r, AlphaOp<true>{key, a, sh, m}); return;
  }
}

// ---- contiguous rows --------------------------------------------------------

// The vector words are internal to this file and never cross an ABI boundary.
#pragma GCC diagnostic ignored "-Wpsabi"

typedef uint16_t U16x8 __attribute__((vector_size(16)));
typedef int16_t I16x8 __attribute__((vector_size(16)));
typedef uint8_t U8x8 __attribute__((vector_size(8)));
typedef uint32_t U32x8 __attribute__((vector_size(32)));

#define ROW_INLINE static inline __attribute__((always_inline))

ROW_INLINE U16x8 Load8(const uint16_t* p) {
  U16x8 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
ROW_INLINE void Store8(uint16_t* p, U16x8 v) { std::memcpy(p, &v, sizeof v); }

// The blend of eight pixels: the spread words in 32-bit lanes, one multiply each.
ROW_INLINE U16x8 Blend8(U16x8 s, U16x8 d, U32x8 a, unsigned sh, uint32_t m) {
  U32x8 s32 = __builtin_convertvector(s, U32x8);
  U32x8 d32 = __builtin_convertvector(d, U32x8);
  U32x8 sp = (s32 | (s32 << sh)) & m;
  U32x8 dp = (d32 | (d32 << sh)) & m;
  U32x8 r = (dp + (((sp - dp) * a) >> AlphaShift)) & m;
  return __builtin_convertvector(r | (r >> sh), U16x8);
}

ROW_INLINE U16x8 Select8(I16x8 take, U16x8 s, U16x8 d) { return (s & U16x8(take)) | (d & ~U16x8(take)); }

// Per-pixel factor of the alpha plane, at most 32 (where 32 reproduces the
// source and 0 the destination exactly).
ROW_INLINE U32x8 Factor8(const uint8_t* al, uint32_t a) {
  U8x8 v;
  std::memcpy(&v, al, sizeof v);
  U32x8 e = (__builtin_convertvector(v, U32x8) * a) >> AlphaShift;
  U32x8 limit = U32x8{} + 32u;
  return e > limit ? limit : e;
}

ROW_INLINE void BlendRow(const uint16_t* s, uint16_t* d, int32_t n, uint32_t a, unsigned sh, uint32_t m) {
  int32_t x = 0;
  const U32x8 av = U32x8{} + a;
  for (; x + 8 <= n; x += 8) Store8(d + x, Blend8(Load8(s + x), Load8(d + x), av, sh, m));
  for (; x < n; ++x) d[x] = PixelBlend(s[x], d[x], a, sh, m);
}

typedef uint16_t U16x16 __attribute__((vector_size(32)));

ROW_INLINE void KeyedCopyRow(const uint16_t* s, uint16_t* d, int32_t n, uint16_t key) {
  int32_t x = 0;
  for (; x + 16 <= n; x += 16) {
    U16x16 sv, dv;
    std::memcpy(&sv, s + x, sizeof sv);
    std::memcpy(&dv, d + x, sizeof dv);
    const U16x16 take = U16x16(sv != key);
    dv = (sv & take) | (dv & ~take);
    std::memcpy(d + x, &dv, sizeof dv);
  }
  for (; x + 8 <= n; x += 8) {
    U16x8 sv = Load8(s + x);
    Store8(d + x, Select8(sv != key, sv, Load8(d + x)));
  }
  for (; x < n; ++x)
    if (s[x] != key) d[x] = s[x];
}

ROW_INLINE void KeyedBlendRow(const uint16_t* s, uint16_t* d, int32_t n, uint16_t key, uint32_t a, unsigned sh,
                              uint32_t m) {
  int32_t x = 0;
  const U32x8 av = U32x8{} + a;
  for (; x + 8 <= n; x += 8) {
    U16x8 sv = Load8(s + x), dv = Load8(d + x);
    Store8(d + x, Select8(sv != key, Blend8(sv, dv, av, sh, m), dv));
  }
  for (; x < n; ++x)
    if (s[x] != key) d[x] = PixelBlend(s[x], d[x], a, sh, m);
}

ROW_INLINE void AlphaRow(const uint16_t* s, const uint8_t* al, uint16_t* d, int32_t n, bool keyed, uint16_t key,
                         uint32_t a, unsigned sh, uint32_t m) {
  int32_t x = 0;
  for (; x + 8 <= n; x += 8) {
    U16x8 sv = Load8(s + x), dv = Load8(d + x);
    const U32x8 e = Factor8(al + x, a);
    // Factor 0 keeps the destination and 32 copies the source exactly, as the
    // single-pixel tail does (the blend would drop RGB555's unused top bit).
    const I16x8 none = __builtin_convertvector(e == 0u, I16x8);
    const I16x8 full = __builtin_convertvector(e >= 32u, I16x8);
    U16x8 r = Select8(full, sv, Blend8(sv, dv, e, sh, m));
    r = Select8(none, dv, r);
    Store8(d + x, keyed ? Select8(sv != key, r, dv) : r);
  }
  for (; x < n; ++x) {
    uint32_t e = (uint32_t(al[x]) * a) >> AlphaShift;
    if (e == 0 || (keyed && s[x] == key)) continue;
    d[x] = e >= 32 ? s[x] : PixelBlend(s[x], d[x], e, sh, m);
  }
}

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define ROW_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define ROW_CLONES
#endif

// One block when the rows are contiguous on both sides (a full-width blit).
ROW_INLINE bool CopyBlock(const BlitRows& r) {
  if (r.srcStride != r.columns || r.dstYStep != 2 * r.columns) return false;
  std::memmove(r.dst, r.src, size_t(r.columns) * size_t(r.rows) * 2);
  return true;
}

// One row of n contiguous pixels under the rule.
ROW_INLINE void ContiguousRow(const BlitRule& rule, const uint16_t* s, const uint8_t* al, uint16_t* row, int32_t n,
                              bool wide, unsigned sh, uint32_t m) {
  const uint16_t key = rule.key;
  const uint32_t a = rule.alpha;
  int32_t done = 0;
  switch (rule.kind) {
    case BlitRule::Nothing: return;
    case BlitRule::Copy: std::memmove(row, s, size_t(n) * 2); return;
    case BlitRule::Blend:
      if (wide) done = BlendRow565Avx2(s, row, n, a, m);
      BlendRow(s + done, row + done, n - done, a, sh, m);
      return;
    case BlitRule::KeyedCopy: KeyedCopyRow(s, row, n, key); return;
    case BlitRule::KeyedBlend:
      if (wide) done = KeyedBlendRow565Avx2(s, row, n, key, a, m);
      KeyedBlendRow(s + done, row + done, n - done, key, a, sh, m);
      return;
    case BlitRule::AlphaPlane:
    case BlitRule::AlphaPlaneKeyed: {
      const bool keyed = rule.kind == BlitRule::AlphaPlaneKeyed;
      if (wide) done = AlphaRow565Avx2(s, al, row, n, keyed, key, a, m);
      AlphaRow(s + done, al + done, row + done, n - done, keyed, key, a, sh, m);
      return;
    }
  }
}

ROW_CLONES void RunContiguous(const BlitRows& r, const BlitRule& rule, unsigned sh, uint32_t m) {
  const uint16_t* s = r.src;
  const uint8_t* al = r.srcAlpha;
  uint8_t* d = r.dst;
  const bool wide = sh == 16 && RowsAvx2Available();
  if (rule.kind == BlitRule::Copy && CopyBlock(r)) return;
  for (int32_t y = 0; y < r.rows; ++y, s += r.srcStride, d += r.dstYStep, al = al ? al + r.srcStride : al)
    ContiguousRow(rule, s, al, reinterpret_cast<uint16_t*>(d), r.columns, wide, sh, m);
}

// A turned screen whose logical columns are contiguous in the back buffer: the
// rectangle is cut into tiles, each tile's source turned into a small buffer of
// columns (in the order of the back buffer's addresses), and every column then
// drawn as one contiguous row by the rules above. Each destination pixel still
// gets the rule applied to exactly its own source pixel.
constexpr int32_t TileRows = 32;
constexpr int32_t TileColumns = 64;

// The tile of w x h source pixels at (x0, y0) into columns of TileRows pixels,
// upwards (bottom row first) unless down; whole 8 x 8 blocks in vector words.
ROW_INLINE void TurnTile(const BlitRows& r, int32_t x0, int32_t y0, int32_t w, int32_t h, bool down, uint16_t* pixels,
                         uint8_t* alpha) {
  const uint16_t* src = r.src + size_t(y0) * size_t(r.srcStride) + size_t(x0);
  const int32_t blockRows = Turn8x8Built ? h & ~7 : 0, blockColumns = Turn8x8Built ? w & ~7 : 0;
  for (int32_t y = 0; y < blockRows; y += 8)
    for (int32_t x = 0; x < blockColumns; x += 8)
      Turn8x8(src + size_t(y) * size_t(r.srcStride) + size_t(x), r.srcStride,
              pixels + x * TileRows + (down ? y : h - 8 - y), TileRows, !down);
  for (int32_t y = 0; y < h; ++y) {
    const int32_t at = down ? y : h - 1 - y;
    const uint16_t* row = src + size_t(y) * size_t(r.srcStride);
    for (int32_t x = y < blockRows ? blockColumns : 0; x < w; ++x) pixels[x * TileRows + at] = row[x];
    if (!r.srcAlpha) continue;
    const uint8_t* plane = r.srcAlpha + size_t(y0 + y) * size_t(r.srcStride) + size_t(x0);
    for (int32_t x = 0; x < w; ++x) alpha[x * TileRows + at] = plane[x];
  }
}

ROW_CLONES void RunTurned(const BlitRows& r, const BlitRule& rule, unsigned sh, uint32_t m) {
  uint16_t pixels[TileColumns * TileRows];
  uint8_t alpha[TileColumns * TileRows];
  const bool down = r.dstYStep > 0;  // logical rows run towards higher addresses
  const bool wide = sh == 16 && RowsAvx2Available();
  for (int32_t y0 = 0; y0 < r.rows; y0 += TileRows) {
    const int32_t h = r.rows - y0 < TileRows ? r.rows - y0 : TileRows;
    for (int32_t x0 = 0; x0 < r.columns; x0 += TileColumns) {
      const int32_t w = r.columns - x0 < TileColumns ? r.columns - x0 : TileColumns;
      TurnTile(r, x0, y0, w, h, down, pixels, alpha);
      const int32_t firstRow = down ? y0 : y0 + h - 1;  // the lowest address of each column's run
      for (int32_t x = 0; x < w; ++x) {
        uint8_t* d = r.dst + ptrdiff_t(firstRow) * r.dstYStep + ptrdiff_t(x0 + x) * r.dstXStep;
        ContiguousRow(rule, pixels + x * TileRows, alpha + x * TileRows, reinterpret_cast<uint16_t*>(d), h, wide,
                      sh, m);
      }
    }
  }
}

}  // namespace

// A constant colour over RGB565 pixels, sixteen at a time in 16-bit lanes, one
// channel after the other: d + (s - d) * a / 32 rounded down is
// (d * (32 - a) + s * a) >> 5 per channel, which is what the spread blend gives
// (its borrows stay in the gaps between the channels).
ROW_INLINE int32_t BlendSpanConstant565(uint16_t* d, int32_t n, uint16_t colour, uint32_t a) {
  const U16x16 keep = U16x16{} + uint16_t(32 - a);
  const U16x16 red = U16x16{} + uint16_t((colour >> 11) * a);
  const U16x16 green = U16x16{} + uint16_t(((colour >> 5) & 0x3F) * a);
  const U16x16 blue = U16x16{} + uint16_t((colour & 0x1F) * a);
  int32_t x = 0;
  for (; x + 16 <= n; x += 16) {
    U16x16 v;
    std::memcpy(&v, d + x, sizeof v);
    const U16x16 r = ((v >> 11) * keep + red) >> 5;
    const U16x16 g = (((v >> 5) & 0x3F) * keep + green) >> 5;
    const U16x16 b = ((v & 0x1F) * keep + blue) >> 5;
    v = (r << 11) | (g << 5) | b;
    std::memcpy(d + x, &v, sizeof v);
  }
  return x;
}

ROW_CLONES void BlendSpanConstant(uint16_t* d, int32_t n, uint16_t colour, uint32_t a, unsigned sh, uint32_t m) {
  if (sh == Rgb565SpreadShift && m == Rgb565SpreadMask && a <= 32) {
    const int32_t done = BlendSpanConstant565(d, n, colour, a);
    d += done;
    n -= done;
  }
  const U32x8 av = U32x8{} + a;
  const U16x8 cv = U16x8{} + colour;
  int32_t x = 0;
  for (; x + 8 <= n; x += 8) Store8(d + x, Blend8(cv, Load8(d + x), av, sh, m));
  for (; x < n; ++x) d[x] = PixelBlend(colour, d[x], a, sh, m);
}

ROW_CLONES void DarkenSpan(uint16_t* to, const uint16_t* from, int32_t n, uint32_t k, unsigned sh, uint32_t m) {
  int32_t x = 0;
  for (; x + 8 <= n; x += 8) {
    U32x8 p = __builtin_convertvector(Load8(from + x), U32x8);
    U32x8 r = (((p | (p << sh)) & m) * k >> AlphaShift) & m;
    Store8(to + x, __builtin_convertvector(r | (r >> sh), U16x8));
  }
  for (; x < n; ++x) to[x] = PixelDarken(from[x], k, sh, m);
}

void RunBlitRows(const BlitRows& rows, const BlitRule& rule, unsigned spreadShift, uint32_t spreadMask) {
  if (rows.rows <= 0 || rows.columns <= 0 || rule.kind == BlitRule::Nothing) return;
  if (rows.dstXStep == 2)
    RunContiguous(rows, rule, spreadShift, spreadMask);
  else if (rows.dstYStep == 2 || rows.dstYStep == -2)
    RunTurned(rows, rule, spreadShift, spreadMask);
  else
    RunStrided(rows, rule, spreadShift, spreadMask);
}
