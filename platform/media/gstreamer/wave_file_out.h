// The "file:" audio output: what would be played, written as 16-bit stereo
// 44.1 kHz PCM to a WAVE file whose header names the data written so far after
// every write, so the file is whole at any moment (also when playback never ends).
// Like a sound device it plays silence while it is not fed: where audio arrives
// later than the audio before it ends (by more than kWaveLateMs, up to
// kWaveLongestSilenceMs), the time between is written as zero samples.
#pragma once
#include <gst/gst.h>

#include <cstdint>
#include <mutex>
#include <string>

namespace plat {

constexpr uint32_t kWaveLateMs = 100;
constexpr uint32_t kWaveLongestSilenceMs = 2000;

struct WaveFileOut {
  std::mutex lock;  // the writes come on GStreamer's streaming thread
  int fd = -1;
  uint64_t dataBytes = 0;
  // When the audio written so far ends, on the monotonic clock (ms); 0 before the first.
  double endsAtMs = 0;
};

// Creates (or truncates) the file with an empty data chunk.
bool WaveFileOpen(WaveFileOut* out, const std::string& hostPath);
void WaveFileAppend(WaveFileOut* out, const uint8_t* bytes, size_t count);
void WaveFileClose(WaveFileOut* out);

// An audio sink for playbin (a reference the caller owns) that converts what it is
// given to the file's format and appends it to out in real time.
GstElement* WaveFileSink(WaveFileOut* out);

}  // namespace plat
