/*
 * Records playback into a WAVE file: WaveFileSink builds a bin whose fakesink hands each buffer
 * over at its play time, and Handoff passes it to WaveFileAppend. That fills a gap with silence,
 * puts the samples behind the data already there and then rewrites the header. Open, append and
 * close take the same lock, because buffers arrive on a streaming thread. The sink keeps a bare
 * pointer to the WaveFileOut, which therefore has to outlive it.
 */
#include "platform/media/gstreamer/wave_file_out.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <chrono>
#include <vector>

namespace plat {

namespace {

constexpr uint32_t kRate = 44100;
constexpr uint16_t kChannels = 2;
constexpr uint16_t kBits = 16;
// The data chunk stays within what its 32-bit size field can name.
constexpr uint64_t kMaxData = 0xFFFFFFFFull - 36;

// Lowest byte first whatever the host's byte order: 44100 (0xAC44) in 4 bytes becomes 44 AC 00 00.
void PutLE(uint8_t* at, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) at[i] = uint8_t(value >> (8 * i));
}

bool WriteAt(int fd, const uint8_t* bytes, size_t count, off_t at) {
  while (count > 0) {
    // pwrite may take fewer bytes than asked, so the loop goes on behind what was written.
    const ssize_t n = pwrite(fd, bytes, count, at);
    if (n <= 0) return false;
    bytes += n;
    count -= size_t(n);
    at += n;
  }
  return true;
}

void WriteHeader(WaveFileOut* out) {
  uint8_t h[44];
  std::memcpy(h, "RIFF", 4);
  PutLE(h + 4, uint32_t(36 + out->dataBytes), 4);
  std::memcpy(h + 8, "WAVEfmt ", 8);
  PutLE(h + 16, 16, 4);
  PutLE(h + 20, 1, 2);  // PCM
  PutLE(h + 22, kChannels, 2);
  PutLE(h + 24, kRate, 4);
  PutLE(h + 28, kRate * kChannels * kBits / 8, 4);
  PutLE(h + 32, kChannels * kBits / 8, 2);
  PutLE(h + 34, kBits, 2);
  std::memcpy(h + 36, "data", 4);
  PutLE(h + 40, uint32_t(out->dataBytes), 4);
  WriteAt(out->fd, h, sizeof h, 0);
}

void Handoff(GstElement*, GstBuffer* buffer, GstPad*, gpointer data) {
  GstMapInfo map;
  if (!gst_buffer_map(buffer, &map, GST_MAP_READ)) return;
  WaveFileAppend(static_cast<WaveFileOut*>(data), map.data, map.size);
  gst_buffer_unmap(buffer, &map);
}

}  // namespace

bool WaveFileOpen(WaveFileOut* out, const std::string& hostPath) {
  std::lock_guard<std::mutex> hold(out->lock);
  out->fd = open(hostPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
  out->dataBytes = 0;
  out->endsAtMs = 0;
  if (out->fd < 0) return false;
  WriteHeader(out);
  return true;
}

namespace {

constexpr uint32_t kFrameBytes = kChannels * kBits / 8;

bool AppendData(WaveFileOut* out, const uint8_t* bytes, size_t count) {
  // A block that would pass the limit is refused whole. dataBytes grows only after a complete
  // write, so the next block overwrites what a failed one left.
  if (out->dataBytes + count > kMaxData) return false;
  if (!WriteAt(out->fd, bytes, count, off_t(44 + out->dataBytes))) return false;
  out->dataBytes += count;
  return true;
}

// The silence a late start of audio leaves behind what was written before it.
void FillSilence(WaveFileOut* out, double nowMs) {
  // With endsAtMs 1000 and nowMs 1500, 500 ms are missing: 22050 frames, or 88200 zero bytes. The
  // frame count is cut to a whole number before it is multiplied, which keeps the two channels
  // aligned.
  const double lateMs = nowMs - out->endsAtMs;
  if (out->endsAtMs <= 0 || lateMs <= kWaveLateMs || lateMs > kWaveLongestSilenceMs) return;
  const std::vector<uint8_t> zeros(size_t(lateMs * kRate / 1000) * kFrameBytes, 0);
  if (AppendData(out, zeros.data(), zeros.size())) out->endsAtMs = nowMs;
}

}  // namespace

void WaveFileAppend(WaveFileOut* out, const uint8_t* bytes, size_t count) {
  std::lock_guard<std::mutex> hold(out->lock);
  if (out->fd < 0) return;
  const double nowMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
  FillSilence(out, nowMs);
  if (!AppendData(out, bytes, count)) return;
  // A buffer is handed over as it starts to play: the audio written ends later.
  const double lengthMs = double(count / kFrameBytes) * 1000.0 / kRate;
  // Buffers handed over early queue up behind the earlier audio; after a gap the count restarts
  // from now. 4096 bytes are 1024 frames and add about 23.2 ms.
  out->endsAtMs = std::max(out->endsAtMs, nowMs) + lengthMs;
  // Comes after the data, so the header does not name bytes that are not in the file yet.
  WriteHeader(out);
}

void WaveFileClose(WaveFileOut* out) {
  std::lock_guard<std::mutex> hold(out->lock);
  if (out->fd >= 0) close(out->fd);
  // Makes a late append or a second close do nothing.
  out->fd = -1;
}

GstElement* WaveFileSink(WaveFileOut* out) {
  GError* error = nullptr;
  // The caps have to match kRate, kChannels and kBits, which the header and the timing are
  // computed from. sync=true holds each buffer until its play time, which the lateness test relies
  // on.
  GstElement* bin = gst_parse_bin_from_description(
      "audioconvert ! audioresample ! audio/x-raw,format=S16LE,rate=44100,channels=2,layout=interleaved ! "
      "fakesink name=out sync=true signal-handoffs=true",
      TRUE, &error);
  if (error) g_error_free(error);
  if (!bin) return nullptr;
  gst_object_ref_sink(bin);
  GstElement* sink = gst_bin_get_by_name(GST_BIN(bin), "out");
  g_signal_connect(sink, "handoff", G_CALLBACK(Handoff), out);
  gst_object_unref(sink);
  return bin;
}

}  // namespace plat
