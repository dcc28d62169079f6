/*
 * Decides from a WAVE format record whether the sound counts as playable and which PCM format
 * describes it once decoded. ParseWaveFormat turns chunk bytes into the record, CodecSuggestPcm
 * derives the PCM side, and CodecOpenStream stores the pair in a CodecStream. The last two put the
 * source through the same check, so a format refused by one is refused by the other.
 */
#include "library/wave_codecs.h"

#include <cstring>

namespace {

const uint16_t kPlayable[] = {
    WAVE_FORMAT_PCM,     WAVE_FORMAT_ADPCM,     WAVE_FORMAT_IEEE_FLOAT, WAVE_FORMAT_ALAW,       WAVE_FORMAT_MULAW,
    WAVE_FORMAT_IMA_ADPCM, WAVE_FORMAT_GSM610, WAVE_FORMAT_MPEG,       WAVE_FORMAT_MPEGLAYER3,
};

bool Playable(uint16_t tag) {
  for (uint16_t t : kPlayable)
    if (t == tag) return true;
  return false;
}

// The bit depth matters only for PCM, where CodecSuggestPcm copies it; other formats get 16 bits
// there.
bool Sane(const WaveFormat& f) {
  if (!Playable(f.formatTag) || f.channels == 0 || f.channels > 8 || f.samplesPerSec == 0) return false;
  if (f.formatTag == WAVE_FORMAT_PCM && f.bitsPerSample == 0) return false;
  return true;
}

}  // namespace

WaveFormat ParseWaveFormat(const uint8_t* bytes, size_t size) {
  uint8_t b[18] = {};
  // A 16-byte chunk leaves the last two bytes zero, so extraSize reads as 0.
  std::memcpy(b, bytes, size < 18 ? size : 18);
  auto u16 = [&](int i) { return uint16_t(b[i] | (b[i + 1] << 8)); };
  auto u32 = [&](int i) { return uint32_t(b[i]) | (uint32_t(b[i + 1]) << 8) | (uint32_t(b[i + 2]) << 16) | (uint32_t(b[i + 3]) << 24); };
  WaveFormat f{u16(0), u16(2), u32(4), u32(8), u16(12), u16(14), u16(16)};
  // The extensible form: 22 extra bytes (valid bits, channel mask, the subformat
  // GUID {tag-0000-0010-8000-00AA00389B71}) after the 18 bytes.
  static const uint8_t kSubformatTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                             0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
  // The size test must precede the compare, which reads bytes 26 to 39.
  if (f.formatTag == WAVE_FORMAT_EXTENSIBLE && size >= 40 && f.extraSize >= 22 &&
      !std::memcmp(bytes + 26, kSubformatTail, sizeof kSubformatTail)) {
    const uint16_t subformat = uint16_t(bytes[24] | (bytes[25] << 8));
    // Any other subformat keeps the extensible tag, which is not in kPlayable, so Sane refuses it.
    if (subformat == WAVE_FORMAT_PCM || subformat == WAVE_FORMAT_IEEE_FLOAT) {
      f.formatTag = subformat;
      f.extraSize = 0;
    }
  }
  return f;
}

bool CodecSuggestPcm(const WaveFormat& source, WaveFormat* pcm) {
  if (!Sane(source)) return false;
  WaveFormat out{};
  out.formatTag = WAVE_FORMAT_PCM;
  out.channels = source.channels;
  out.samplesPerSec = source.samplesPerSec;
  out.bitsPerSample = source.formatTag == WAVE_FORMAT_PCM ? source.bitsPerSample : 16;
  // Stereo at 16 bits gives 2 * 16 / 8 = 4 bytes a frame, and at 44100 Hz 176400 bytes a second.
  out.blockAlign = uint16_t(out.channels * out.bitsPerSample / 8);
  out.avgBytesPerSec = out.samplesPerSec * out.blockAlign;
  out.extraSize = 0;
  *pcm = out;
  return true;
}

bool CodecOpenStream(const WaveFormat& source, const WaveFormat& pcm, CodecStream* stream) {
  // Cleared first, so a refused format leaves the stream marked closed.
  stream->open = false;
  if (!Sane(source) || pcm.formatTag != WAVE_FORMAT_PCM || pcm.channels == 0 || pcm.samplesPerSec == 0) return false;
  stream->open = true;
  stream->source = source;
  stream->pcm = pcm;
  return true;
}

void CodecCloseStream(CodecStream* stream) { *stream = CodecStream{}; }
