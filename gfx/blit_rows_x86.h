// Eight-lane AVX2 row loops for RGB565 (spread shift 16), where a pixel
// unpacked with itself is already p | p << 16. Each returns how many leading
// pixels of the row it drew (a multiple of 16); the caller draws the rest.
#pragma once
#include <cstdint>

bool RowsAvx2Available();
int32_t BlendRow565Avx2(const uint16_t* s, uint16_t* d, int32_t n, uint32_t a, uint32_t m);
int32_t KeyedBlendRow565Avx2(const uint16_t* s, uint16_t* d, int32_t n, uint16_t key, uint32_t a, uint32_t m);
int32_t AlphaRow565Avx2(const uint16_t* s, const uint8_t* al, uint16_t* d, int32_t n, bool keyed, uint16_t key,
                        uint32_t a, uint32_t m);

// Turns a block of 8 x 8 pixels (SSE2): out + j * outStride receives the block's
// column j from its top row down, or from its bottom row up when upwards. Only
// where Turn8x8Built; elsewhere the caller turns the block itself.
#if defined(__x86_64__) && defined(__GNUC__)
constexpr bool Turn8x8Built = true;
#else
constexpr bool Turn8x8Built = false;
#endif
void Turn8x8(const uint16_t* src, int32_t srcStride, uint16_t* out, int32_t outStride, bool upwards);
