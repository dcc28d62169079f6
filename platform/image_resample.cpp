// Area-averaging resample of 8-bit RGBA: every output pixel is the average of the
// source area it covers, weighted by how much of each source pixel lies inside.
// Positions are 16.16 fixed point; weights of one output pixel sum to kUnit.
#include <algorithm>
#include <new>

#include "platform/image.h"

namespace plat {
namespace {

constexpr uint32_t kWeightBits = 12;
constexpr uint32_t kUnit = 1u << kWeightBits;
constexpr uint32_t kPositionBits = 16;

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
    uint32_t given = 0;
    for (uint64_t s = first; s <= last; ++s) {
      uint32_t w;
      if (s == last) {
        w = kUnit - given;
      } else {
        const uint64_t from = std::max(start, s << kPositionBits);
        const uint64_t to = std::min(end, (s + 1) << kPositionBits);
        w = static_cast<uint32_t>((to - from) * kUnit / length);
      }
      given += w;
      taps[next++] = w;
    }
  }
  return next;
}

// One source row averaged horizontally, each channel scaled by 256.
void HorizontalPass(const uint8_t* row, int dw, const uint32_t* index, const uint32_t* taps, uint32_t* out) {
  for (int i = 0; i < dw; ++i, out += 4) {
    const uint32_t* t = taps + index[i];
    const uint8_t* p = row + static_cast<size_t>(t[0]) * 4;
    const uint32_t count = t[1];
    uint32_t r = 0, g = 0, b = 0, a = 0;
    for (uint32_t k = 0; k < count; ++k, p += 4) {
      const uint32_t w = t[2 + k];
      r += p[0] * w;
      g += p[1] * w;
      b += p[2] * w;
      a += p[3] * w;
    }
    constexpr uint32_t kDrop = kWeightBits - 8, kHalf = 1u << (kDrop - 1);
    out[0] = (r + kHalf) >> kDrop;
    out[1] = (g + kHalf) >> kDrop;
    out[2] = (b + kHalf) >> kDrop;
    out[3] = (a + kHalf) >> kDrop;
  }
}

}  // namespace

bool ResampleRgba(const uint8_t* src, int sw, int sh, uint8_t* dst, int dw, int dh,
                  std::vector<uint32_t>* scratch) {
  if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return false;
  const size_t rowValues = static_cast<size_t>(dw) * 4;
  const size_t tapSlots = 3 * static_cast<size_t>(dw) + sw + 3 * static_cast<size_t>(dh) + sh;
  const size_t total = dw + dh + tapSlots + 3 * rowValues;
  try {
    scratch->resize(total);
  } catch (const std::bad_alloc&) {
    return false;
  }
  uint32_t* xIndex = scratch->data();
  uint32_t* yIndex = xIndex + dw;
  uint32_t* taps = yIndex + dh;
  size_t used = BuildTaps(sw, dw, xIndex, taps, 0);
  BuildTaps(sh, dh, yIndex, taps, used);
  uint32_t* cache[2] = {taps + tapSlots, taps + tapSlots + rowValues};
  uint32_t* sum = taps + tapSlots + 2 * rowValues;
  int64_t cachedRow[2] = {-1, -1};
  int recent = 0;
  const size_t srcStride = static_cast<size_t>(sw) * 4;

  for (int j = 0; j < dh; ++j) {
    const uint32_t* t = taps + yIndex[j];
    std::fill(sum, sum + rowValues, 0u);
    for (uint32_t k = 0; k < t[1]; ++k) {
      const int64_t s = static_cast<int64_t>(t[0]) + k;
      int slot;
      if (cachedRow[0] == s) {
        slot = 0;
      } else if (cachedRow[1] == s) {
        slot = 1;
      } else {
        slot = 1 - recent;
        HorizontalPass(src + static_cast<size_t>(s) * srcStride, dw, xIndex, taps, cache[slot]);
        cachedRow[slot] = s;
      }
      recent = slot;
      const uint32_t w = t[2 + k];
      const uint32_t* h = cache[slot];
      for (size_t v = 0; v < rowValues; ++v) sum[v] += h[v] * w;
    }
    uint8_t* o = dst + static_cast<size_t>(j) * rowValues;
    constexpr uint32_t kDrop = kWeightBits + 8, kHalf = 1u << (kDrop - 1);
    for (size_t v = 0; v < rowValues; ++v) o[v] = static_cast<uint8_t>((sum[v] + kHalf) >> kDrop);
  }
  return true;
}

}  // namespace plat
