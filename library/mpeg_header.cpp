/*
 * Decodes a four-byte MPEG audio header word by table lookup and works out the frame's length in
 * bytes, which tells a caller where the next header should start. The result is built in a local
 * copy, so out stays unchanged when the word is rejected.
 */
#include "library/mpeg_header.h"

namespace {

// Sampling frequencies of MPEG-1 and MPEG-2; MPEG-2.5 uses half the MPEG-2 rates.
const int kSampleRates[2][3] = {{44100, 48000, 32000}, {22050, 24000, 16000}};

// Bitrates in kbit/s by index 0-15 (0 is free format, 15 is not allowed).
const int kBitratesV1[3][16] = {
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},  // Layer I
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},     // Layer II
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},      // Layer III
};
const int kBitratesV2[2][16] = {
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},  // Layer I
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},       // Layers II and III
};

}  // namespace

bool DecodeFrameHeader(uint32_t h, FrameHeader* out) {
  if ((h & 0xFFE00000u) != 0xFFE00000u) return false;
  const unsigned layerBits = (h >> 17) & 3;
  const unsigned bitrateIndex = (h >> 12) & 15;
  const unsigned sampleIndex = (h >> 10) & 3;
  // Rejected before the tables are read: sample index 3 would run past the three-entry rows, and
  // layer bits 0 would give layer 4.
  if (layerBits == 0 || bitrateIndex == 0 || bitrateIndex == 15 || sampleIndex == 3) return false;
  FrameHeader f;
  f.version = (h & (1u << 20)) ? ((h & (1u << 19)) ? 1 : 2) : 3;
  f.layer = 4 - int(layerBits);
  f.channels = ((h >> 6) & 3) == 3 ? 1 : 2;
  f.sampleRate = f.version == 1 ? kSampleRates[0][sampleIndex]
                 : f.version == 2 ? kSampleRates[1][sampleIndex]
                                  : kSampleRates[1][sampleIndex] / 2;
  f.bitrate = f.version == 1 ? kBitratesV1[f.layer - 1][bitrateIndex]
                             : kBitratesV2[f.layer == 1 ? 0 : 1][bitrateIndex];
  if (f.bitrate == 0) return false;
  const int padding = (h >> 9) & 1;
  if (f.layer == 1) {
    f.frameLength = (12000 * f.bitrate / f.sampleRate + padding) * 4;
    f.samplesPerFrame = 384;
  } else if (f.layer == 3 && f.version != 1) {
    f.frameLength = 72000 * f.bitrate / f.sampleRate + padding;
    f.samplesPerFrame = 576;
  } else {
    // At 128 kbit/s and 44100 Hz, 18432000 / 44100 rounds down to 417 bytes, or 418 with padding.
    f.frameLength = 144000 * f.bitrate / f.sampleRate + padding;
    f.samplesPerFrame = 1152;
  }
  *out = f;
  return true;
}
