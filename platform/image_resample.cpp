// Area-averaging resample of 8-bit RGBA: every output pixel is the average of the
// source area it covers, weighted by how much of each source pixel lies inside.
// Positions are 16.16 fixed point. The weights of one output pixel sum to kUnit
// and are rounded cumulatively, so each is within one unit of its exact share.
// Vertical first: the source rows under an output row are summed over the whole
// width in 16-bit lanes, then that single row is averaged horizontally. Both passes
// have copies for a fixed tap count (up to kMaxFixedTaps: shrinking by less than
// five), unrolled and free of loops of varying length; the result is the same.
#include <algorithm>
#include <new>

#include "platform/image.h"

namespace plat {
namespace {

constexpr uint32_t kWeightBits = 8;
constexpr uint32_t kUnit = 1u << kWeightBits;
constexpr uint32_t kHalf = kUnit / 2;
constexpr uint32_t kPositionBits = 16;
// 255 x kUnit plus the rounding half fits the 16-bit sums.
static_assert(255 * kUnit + kHalf <= 0xFFFF);

// Writes, for each of the dn output positions, its offset into taps: the first
// source index, the tap count and the weights. Returns the next free slot.
size_t BuildTaps(int sn, int dn, uint32_t* index, uint32_t* taps, size_t next) {
  const uint64_t scale = static_cast<uint64_t>(sn) << kPositionBits;
  for (int i = 0; i < dn; ++i) {
    const uint64_t start = scale * static_cast<uint64_t>(i) / static_cast<uint64_t>(dn);
    const uint64_t end = scale * static_cast<uint64_t>(i + 1) / static_cast<uint64_t>(dn);
    const uint64_t length = end - start;
    const uint64_t first = start >> kPositionBits;
    const uint64_t last = (end - 1) >> kPositionBits;
    index[i] = static_cast<uint32_t>(next);
    taps[next++] = static_cast<uint32_t>(first);
    taps[next++] = static_cast<uint32_t>(last - first + 1);
    uint64_t given = 0;
    uint32_t before = 0;
    for (uint64_t s = first; s <= last; ++s) {
      given += std::min(end, (s + 1) << kPositionBits) - std::max(start, s << kPositionBits);
      const uint32_t upTo = static_cast<uint32_t>((given * kUnit + length / 2) / length);
      taps[next++] = upTo - before;
      before = upTo;
    }
  }
  return next;
}

// Four channels of one pixel at once (GCC and Clang vector extension).
typedef uint8_t Pixel8 __attribute__((vector_size(4)));
typedef uint16_t Pixel16 __attribute__((vector_size(8)));

// One row of 8-bit values averaged horizontally into out.
void HorizontalPass(const uint8_t* __restrict row, int dw, const uint32_t* __restrict index,
                    const uint32_t* __restrict taps, uint8_t* __restrict out) {
  for (int i = 0; i < dw; ++i, out += 4) {
    const uint32_t* t = taps + index[i];
    const uint8_t* p = row + static_cast<size_t>(t[0]) * 4;
    const uint32_t count = t[1];
    Pixel16 acc = {kHalf, kHalf, kHalf, kHalf};
    for (uint32_t k = 0; k < count; ++k, p += 4) {
      Pixel8 v;
      __builtin_memcpy(&v, p, sizeof v);
      acc += __builtin_convertvector(v, Pixel16) * static_cast<uint16_t>(t[2 + k]);
    }
    acc >>= kWeightBits;
    const Pixel8 result = __builtin_convertvector(acc, Pixel8);
    __builtin_memcpy(out, &result, sizeof result);
  }
}

// The same average with a fixed tap count N per output pixel: the taps of each
// output start at first[i] (moved left at the right edge so all N stay inside the
// row) and the unused ones weigh 0. No loop of varying length, so no mispredicted
// branches; the result is identical to HorizontalPass.
template <int N>
void HorizontalPassFixed(const uint8_t* __restrict row, int dw, const uint32_t* __restrict first,
                         const uint16_t* __restrict weights, uint8_t* __restrict out) {
  for (int i = 0; i < dw; ++i, out += 4, weights += N) {
    const uint8_t* p = row + static_cast<size_t>(first[i]) * 4;
    Pixel16 acc = {kHalf, kHalf, kHalf, kHalf};
    for (int k = 0; k < N; ++k) {
      Pixel8 v;
      __builtin_memcpy(&v, p + k * 4, sizeof v);
      acc += __builtin_convertvector(v, Pixel16) * weights[k];
    }
    acc >>= kWeightBits;
    const Pixel8 result = __builtin_convertvector(acc, Pixel8);
    __builtin_memcpy(out, &result, sizeof result);
  }
}

constexpr uint32_t kMaxFixedTaps = 6;

// Rewrites the horizontal taps as N per output pixel (N the largest tap count) into
// first and weights. Returns N, or 0 when N is above kMaxFixedTaps or the row is
// narrower than N.
uint32_t BuildFixedTaps(int sw, int dw, const uint32_t* index, const uint32_t* taps,
                        std::vector<uint32_t>* first, std::vector<uint16_t>* weights) {
  uint32_t n = 0;
  for (int i = 0; i < dw; ++i) n = std::max(n, taps[index[i] + 1]);
  if (n > kMaxFixedTaps || n > static_cast<uint32_t>(sw)) return 0;
  first->resize(dw);
  weights->assign(static_cast<size_t>(dw) * n, 0);
  for (int i = 0; i < dw; ++i) {
    const uint32_t* t = taps + index[i];
    const uint32_t start = std::min(t[0], static_cast<uint32_t>(sw) - n);
    (*first)[i] = start;
    for (uint32_t k = 0; k < t[1]; ++k)
      (*weights)[static_cast<size_t>(i) * n + (t[0] - start) + k] = static_cast<uint16_t>(t[2 + k]);
  }
  return n;
}

// sums = half + Σ rows x weights over n values, then row = sums / kUnit.
void VerticalPass(const uint8_t* __restrict first, size_t stride, const uint32_t* __restrict weights,
                  uint32_t count, size_t n, uint16_t* __restrict sums, uint8_t* __restrict row) {
  const uint16_t w0 = static_cast<uint16_t>(weights[0]);
  for (size_t v = 0; v < n; ++v) sums[v] = static_cast<uint16_t>(kHalf + first[v] * w0);
  for (uint32_t k = 1; k < count; ++k) {
    const uint8_t* source = first + k * stride;
    const uint16_t w = static_cast<uint16_t>(weights[k]);
    for (size_t v = 0; v < n; ++v) sums[v] = static_cast<uint16_t>(sums[v] + source[v] * w);
  }
  for (size_t v = 0; v < n; ++v) row[v] = static_cast<uint8_t>(sums[v] >> kWeightBits);
}

// The same with a fixed row count N in one pass, the sums kept in registers.
template <int N>
void VerticalPassFixed(const uint8_t* __restrict first, size_t stride, const uint32_t* __restrict weights,
                       size_t n, uint8_t* __restrict row) {
  uint16_t w[N];
  const uint8_t* source[N];
  for (int k = 0; k < N; ++k) {
    w[k] = static_cast<uint16_t>(weights[k]);
    source[k] = first + k * stride;
  }
  for (size_t v = 0; v < n; ++v) {
    uint16_t sum = kHalf;
    for (int k = 0; k < N; ++k) sum = static_cast<uint16_t>(sum + source[k][v] * w[k]);
    row[v] = static_cast<uint8_t>(sum >> kWeightBits);
  }
}

}  // namespace

bool ResampleRgba(const uint8_t* src, int sw, int sh, uint8_t* dst, int dw, int dh, ResampleScratch* scratch) {
  if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return false;
  const size_t srcValues = static_cast<size_t>(sw) * 4;
  // Per axis: two slots per output plus at most one weight per output and source.
  const size_t tapSlots = 3 * static_cast<size_t>(dw) + sw + 3 * static_cast<size_t>(dh) + sh;
  uint32_t fixed = 0;
  try {
    scratch->taps.resize(dw + dh + tapSlots);
    scratch->sums.resize(srcValues);
    scratch->row.resize(srcValues);
    const uint32_t* xIndex = scratch->taps.data();
    uint32_t* yIndex = scratch->taps.data() + dw;
    uint32_t* taps = yIndex + dh;
    const size_t used = BuildTaps(sw, dw, scratch->taps.data(), taps, 0);
    BuildTaps(sh, dh, yIndex, taps, used);
    fixed = BuildFixedTaps(sw, dw, xIndex, taps, &scratch->first, &scratch->weights);
  } catch (const std::bad_alloc&) {
    return false;
  }
  const uint32_t* xIndex = scratch->taps.data();
  const uint32_t* yIndex = xIndex + dw;
  const uint32_t* taps = yIndex + dh;
  const uint32_t* first = scratch->first.data();
  const uint16_t* weights = scratch->weights.data();
  uint8_t* row = scratch->row.data();
  for (int j = 0; j < dh; ++j) {
    const uint32_t* t = taps + yIndex[j];
    const uint8_t* rows = src + static_cast<size_t>(t[0]) * srcValues;
    switch (t[1]) {
      case 1: VerticalPassFixed<1>(rows, srcValues, t + 2, srcValues, row); break;
      case 2: VerticalPassFixed<2>(rows, srcValues, t + 2, srcValues, row); break;
      case 3: VerticalPassFixed<3>(rows, srcValues, t + 2, srcValues, row); break;
      case 4: VerticalPassFixed<4>(rows, srcValues, t + 2, srcValues, row); break;
      case 5: VerticalPassFixed<5>(rows, srcValues, t + 2, srcValues, row); break;
      case 6: VerticalPassFixed<6>(rows, srcValues, t + 2, srcValues, row); break;
      default: VerticalPass(rows, srcValues, t + 2, t[1], srcValues, scratch->sums.data(), row); break;
    }
    uint8_t* out = dst + static_cast<size_t>(j) * dw * 4;
    switch (fixed) {
      case 1: HorizontalPassFixed<1>(row, dw, first, weights, out); break;
      case 2: HorizontalPassFixed<2>(row, dw, first, weights, out); break;
      case 3: HorizontalPassFixed<3>(row, dw, first, weights, out); break;
      case 4: HorizontalPassFixed<4>(row, dw, first, weights, out); break;
      case 5: HorizontalPassFixed<5>(row, dw, first, weights, out); break;
      case 6: HorizontalPassFixed<6>(row, dw, first, weights, out); break;
      default: HorizontalPass(row, dw, xIndex, taps, out); break;
    }
  }
  return true;
}

}  // namespace plat
