/*
 * Turns stereo float samples into MP3 frames or a complete WAVE file, both built in memory. For
 * MP3, SetUp configures a LAME handle owned by LameEncoder, the samples go through it in chunks,
 * the encoder is flushed, and a variable-rate stream then gets its first frame patched. Each call
 * has its own encoder, so calls can run in parallel apart from set-up and closing, which share one
 * lock.
 */
#include "demo/demo_encode.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

// LAME's set-up fills tables shared by every encoder: one set-up at a time.
std::mutex& LameSetupLock() {
  static std::mutex lock;
  return lock;
}

struct LameEncoder {
  lame_global_flags* flags = nullptr;
  ~LameEncoder() {
    if (!flags) return;
    // The mutex is not recursive. SetUp's guard has ended by the time SetUp returns, so it can be
    // taken here even after a failed set-up.
    std::lock_guard<std::mutex> hold(LameSetupLock());
    lame_close(flags);
  }
};

bool SetUp(LameEncoder& encoder, const DemoPcm& pcm, const DemoMp3Options& options) {
  std::lock_guard<std::mutex> hold(LameSetupLock());
  // Stored in the encoder before any setting can fail, so an early return still closes the handle.
  encoder.flags = lame_init();
  lame_global_flags* f = encoder.flags;
  if (!f) return false;
  lame_set_num_channels(f, 2);
  lame_set_in_samplerate(f, pcm.rate);
  lame_set_out_samplerate(f, pcm.rate);
  lame_set_mode(f, JOINT_STEREO);
  lame_set_quality(f, 7);  // fast: the demo is made at a first start
  lame_set_write_id3tag_automatic(f, 0);
  if (options.vbr) {
    lame_set_VBR(f, vbr_default);
    lame_set_VBR_quality(f, static_cast<float>(std::clamp(options.vbrQuality, 0, 9)));
    lame_set_bWriteVbrTag(f, 1);
  } else {
    lame_set_VBR(f, vbr_off);
    lame_set_brate(f, options.kbps);
    lame_set_bWriteVbrTag(f, 0);
  }
  return lame_init_params(f) >= 0;
}

void PutLe(std::vector<uint8_t>* out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out->push_back(static_cast<uint8_t>(value >> (8 * i)));
}

int16_t Sample16(float v) {
  // Clamped before the conversion because a louder sample would not fit: 1.5 becomes 32767, and
  // -1.0 gives -32767.
  const float c = std::clamp(v, -1.0f, 1.0f);
  return static_cast<int16_t>(std::lround(c * 32767.0f));
}

}  // namespace

bool DemoEncodeMp3(const DemoPcm& pcm, const DemoMp3Options& options, std::vector<uint8_t>* out) {
  if (pcm.frames() == 0 || pcm.right.size() != pcm.left.size()) return false;
  LameEncoder encoder;
  if (!SetUp(encoder, pcm, options)) return false;
  // *out may already hold a tag, so the start of the audio is kept for the Xing frame below.
  const size_t first = out->size();
  constexpr size_t kChunk = 8192;
  // LAME's worst case for one call is 1.25 bytes a sample plus 7200, here 10240 + 7200 = 17440.
  std::vector<unsigned char> buffer(kChunk * 5 / 4 + 7200);
  for (size_t at = 0; at < pcm.frames(); at += kChunk) {
    const int n = static_cast<int>(std::min(kChunk, pcm.frames() - at));
    const int written = lame_encode_buffer_ieee_float(encoder.flags, pcm.left.data() + at, pcm.right.data() + at, n,
                                                      buffer.data(), static_cast<int>(buffer.size()));
    if (written < 0) return false;
    out->insert(out->end(), buffer.begin(), buffer.begin() + written);
  }
  // Emits what the encoder still holds; the counts in the Xing frame are complete only after this.
  const int tail = lame_encode_flush(encoder.flags, buffer.data(), static_cast<int>(buffer.size()));
  if (tail < 0) return false;
  out->insert(out->end(), buffer.begin(), buffer.begin() + tail);
  if (options.vbr) {
    // The Xing frame written first as a placeholder, now with the real counts.
    unsigned char frame[2880];
    const size_t size = lame_get_lametag_frame(encoder.flags, frame, sizeof frame);
    if (size == 0 || size > out->size() - first) return false;
    std::copy(frame, frame + size, out->begin() + static_cast<std::ptrdiff_t>(first));
  }
  return true;
}

std::vector<uint8_t> DemoWaveFile(const DemoPcm& pcm) {
  const uint32_t frames = static_cast<uint32_t>(std::min(pcm.left.size(), pcm.right.size()));
  const uint32_t data = frames * 4;
  std::vector<uint8_t> out;
  out.reserve(44 + data);
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36 of header, plus the samples.
  PutLe(&out, 36 + data, 4);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  PutLe(&out, 16, 4);
  PutLe(&out, 1, 2);  // PCM
  PutLe(&out, 2, 2);
  PutLe(&out, static_cast<uint32_t>(pcm.rate), 4);
  PutLe(&out, static_cast<uint32_t>(pcm.rate) * 4, 4);
  PutLe(&out, 4, 2);
  PutLe(&out, 16, 2);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  PutLe(&out, data, 4);
  for (uint32_t i = 0; i < frames; ++i) {
    PutLe(&out, static_cast<uint16_t>(Sample16(pcm.left[i])), 2);
    PutLe(&out, static_cast<uint16_t>(Sample16(pcm.right[i])), 2);
  }
  return out;
}
