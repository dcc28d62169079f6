// AVX2 forms of the blend rows: the same spread arithmetic and one multiply per
// pixel, sixteen pixels per step; results are bit-identical to the plain loop.
#include "gfx/blit_rows_x86.h"

#include <cstddef>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>

// Draws the leading pixels of a contiguous row in steps of sixteen and returns how many it did, so
// that ContiguousRow finishes the tail with its portable loops from that offset. The three row
// functions share Blend16, which widens pixels to 32-bit lanes for BlendSpread and packs them
// again. They take no shift because 16 is built in, so the caller must first check for a spread
// shift of 16 and for RowsAvx2Available. Turn8x8 stands apart: it transposes pixel blocks for
// turned screens. On other targets stubs keep the same contract by reporting no pixels drawn.
#define AVX2_FN __attribute__((target("avx2")))
#define AVX2_INLINE static inline __attribute__((target("avx2"), always_inline))

namespace {

// Blends the spread words of eight pixels (as p | p << 16 in each 32-bit lane).
AVX2_INLINE __m256i BlendSpread(__m256i s, __m256i d, __m256i a, __m256i m) {
  __m256i sp = _mm256_and_si256(s, m), dp = _mm256_and_si256(d, m);
  // The difference may be negative and wrap; the mask after the addition removes the borrows left
  // between channels. A channel going from 20 to 10 at factor 16 gives 20 - 5 = 15.
  __m256i prod = _mm256_mullo_epi32(_mm256_sub_epi32(sp, dp), a);
  __m256i r = _mm256_and_si256(_mm256_add_epi32(dp, _mm256_srli_epi32(prod, 5)), m);
  // Clearing the upper half matters because the pack in Blend16 saturates: leftover high bits
  // would turn a pixel into 0xFFFF or 0.
  return _mm256_and_si256(_mm256_or_si256(r, _mm256_srli_epi32(r, 16)), _mm256_set1_epi32(0xFFFF));
}

// Sixteen pixels with factors aLo (pixels 0-3, 8-11) and aHi (4-7, 12-15), the
// lane order of the 16-bit unpacks, which the in-lane pack restores.
AVX2_INLINE __m256i Blend16(__m256i sv, __m256i dv, __m256i aLo, __m256i aHi, __m256i m) {
  __m256i lo = BlendSpread(_mm256_unpacklo_epi16(sv, sv), _mm256_unpacklo_epi16(dv, dv), aLo, m);
  __m256i hi = BlendSpread(_mm256_unpackhi_epi16(sv, sv), _mm256_unpackhi_epi16(dv, dv), aHi, m);
  return _mm256_packus_epi32(lo, hi);
}

AVX2_INLINE __m256i Load(const uint16_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
AVX2_INLINE void Store(uint16_t* p, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }

}  // namespace

bool RowsAvx2Available() {
  // The processor is queried on the first call only; later calls read the stored answer.
  static const bool available = __builtin_cpu_supports("avx2");
  return available;
}

AVX2_FN int32_t BlendRow565Avx2(const uint16_t* s, uint16_t* d, int32_t n, uint32_t a, uint32_t m) {
  const __m256i av = _mm256_set1_epi32(int(a)), mv = _mm256_set1_epi32(int(m));
  int32_t x = 0;
  // A row of 37 pixels returns 32 and leaves 5 to the caller; one shorter than 16 returns 0
  // untouched.
  for (; x + 16 <= n; x += 16) Store(d + x, Blend16(Load(s + x), Load(d + x), av, av, mv));
  return x;
}

AVX2_FN int32_t KeyedBlendRow565Avx2(const uint16_t* s, uint16_t* d, int32_t n, uint16_t key, uint32_t a,
                                     uint32_t m) {
  const __m256i av = _mm256_set1_epi32(int(a)), mv = _mm256_set1_epi32(int(m));
  const __m256i kv = _mm256_set1_epi16(short(key));
  int32_t x = 0;
  for (; x + 16 <= n; x += 16) {
    __m256i sv = Load(s + x), dv = Load(d + x);
    __m256i r = Blend16(sv, dv, av, av, mv);
    // The comparison fills both bytes of a matching lane, so the bytewise select keeps whole
    // pixels: those equal to the key get their old destination value back.
    Store(d + x, _mm256_blendv_epi8(r, dv, _mm256_cmpeq_epi16(sv, kv)));
  }
  return x;
}

AVX2_FN int32_t AlphaRow565Avx2(const uint16_t* s, const uint8_t* al, uint16_t* d, int32_t n, bool keyed,
                                uint16_t key, uint32_t a, uint32_t m) {
  const __m256i mv = _mm256_set1_epi32(int(m)), kv = _mm256_set1_epi16(short(key));
  const __m256i av = _mm256_set1_epi16(short(a)), limit = _mm256_set1_epi16(32), zero = _mm256_setzero_si256();
  int32_t x = 0;
  for (; x + 16 <= n; x += 16) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(al + x));
    // e = plane * a >> 5, at most 32, in pixel order in 16-bit lanes.
    __m256i e = _mm256_min_epu16(_mm256_srli_epi16(_mm256_mullo_epi16(_mm256_cvtepu8_epi16(bytes), av), 5), limit);
    __m256i sv = Load(s + x), dv = Load(d + x);
    // Unpacking with zero widens the factors in the same lane order as the pixels in Blend16.
    // Factors 0 and 32 need no separate select here, since RGB565 has no unused bit for the mask
    // to drop.
    __m256i r = Blend16(sv, dv, _mm256_unpacklo_epi16(e, zero), _mm256_unpackhi_epi16(e, zero), mv);
    if (keyed) r = _mm256_blendv_epi8(r, dv, _mm256_cmpeq_epi16(sv, kv));
    Store(d + x, r);
  }
  return x;
}

// Strides count pixels, not bytes. This needs only SSE2, part of every x86-64 processor, so it
// carries no AVX2 attribute and needs no runtime check.
void Turn8x8(const uint16_t* src, int32_t srcStride, uint16_t* out, int32_t outStride, bool upwards) {
  __m128i r[8];
  // Reading the rows in reverse is all that upwards changes; the transpose below is the same for
  // both directions.
  for (int i = 0; i < 8; ++i)
    r[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + std::ptrdiff_t(upwards ? 7 - i : i) * srcStride));
  __m128i a[8], b[8];
  for (int i = 0; i < 4; ++i) {
    a[2 * i] = _mm_unpacklo_epi16(r[2 * i], r[2 * i + 1]);      // columns 0-3 of two rows
    a[2 * i + 1] = _mm_unpackhi_epi16(r[2 * i], r[2 * i + 1]);  // columns 4-7
  }
  for (int i = 0; i < 2; ++i) {
    b[4 * i] = _mm_unpacklo_epi32(a[4 * i], a[4 * i + 2]);  // columns 0-1 of four rows
    b[4 * i + 1] = _mm_unpackhi_epi32(a[4 * i], a[4 * i + 2]);
    b[4 * i + 2] = _mm_unpacklo_epi32(a[4 * i + 1], a[4 * i + 3]);
    b[4 * i + 3] = _mm_unpackhi_epi32(a[4 * i + 1], a[4 * i + 3]);
  }
  // b[j] holds columns 2j and 2j + 1 of the first four loaded rows and b[4 + j] those of the last
  // four, so joining the low halves completes the even column and the high halves the odd one.
  for (int j = 0; j < 4; ++j) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + std::ptrdiff_t(2 * j) * outStride), _mm_unpacklo_epi64(b[j], b[4 + j]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + std::ptrdiff_t(2 * j + 1) * outStride),
                     _mm_unpackhi_epi64(b[j], b[4 + j]));
  }
}

#else

// TurnTile does not reach this empty body, because Turn8x8Built is false here and makes its block
// counts zero.
void Turn8x8(const uint16_t*, int32_t, uint16_t*, int32_t, bool) {}
bool RowsAvx2Available() { return false; }
int32_t BlendRow565Avx2(const uint16_t*, uint16_t*, int32_t, uint32_t, uint32_t) { return 0; }
int32_t KeyedBlendRow565Avx2(const uint16_t*, uint16_t*, int32_t, uint16_t, uint32_t, uint32_t) { return 0; }
int32_t AlphaRow565Avx2(const uint16_t*, const uint8_t*, uint16_t*, int32_t, bool, uint16_t, uint32_t, uint32_t) {
  return 0;
}

#endif
