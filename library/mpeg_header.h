// MPEG audio frame headers (ISO/IEC 11172-3 and 13818-3, with MPEG-2.5).
#pragma once
#include <cstdint>

struct FrameHeader {
  int version;  // 1 MPEG-1, 2 MPEG-2, 3 MPEG-2.5
  int layer;    // 1, 2 or 3
  int channels;
  int sampleRate;  // Hz
  int bitrate;     // kbit/s
  int frameLength;  // bytes, padding included
  int samplesPerFrame;
};

// h: the four header bytes, first byte most significant.
bool DecodeFrameHeader(uint32_t h, FrameHeader* out);
// The header at p (four bytes).
inline uint32_t HeaderWord(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}
