// The demo tracks' files: MPEG-1 Layer III through LAME (constant bit rate
// without any header frame, or variable bit rate with a Xing header frame), and
// 16-bit PCM WAVE.
#pragma once
#include <cstdint>
#include <vector>

#include "demo/demo_synth.h"

struct DemoMp3Options {
  bool vbr = false;  // variable bit rate with a Xing header frame
  int kbps = 128;    // constant bit rate
  int vbrQuality = 4;  // 0 (best) .. 9
};

// The MPEG audio frames of the samples (appended to *out). False when LAME refuses
// the parameters or the encoding fails.
bool DemoEncodeMp3(const DemoPcm& pcm, const DemoMp3Options& options, std::vector<uint8_t>* out);

// A RIFF WAVE file of the samples, 16-bit PCM, two channels.
std::vector<uint8_t> DemoWaveFile(const DemoPcm& pcm);
