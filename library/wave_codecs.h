// The audio codec manager's part in the media probe: which WAVE formats can be
// converted to PCM. On this platform that is the set of WAVE format tags the
// GStreamer back end really plays.
#pragma once
#include <cstddef>
#include <cstdint>

enum : uint16_t {
  WAVE_FORMAT_PCM = 0x0001,
  WAVE_FORMAT_ADPCM = 0x0002,
  WAVE_FORMAT_IEEE_FLOAT = 0x0003,
  WAVE_FORMAT_ALAW = 0x0006,
  WAVE_FORMAT_MULAW = 0x0007,
  WAVE_FORMAT_IMA_ADPCM = 0x0011,
  WAVE_FORMAT_GSM610 = 0x0031,
  WAVE_FORMAT_MPEG = 0x0050,
  WAVE_FORMAT_MPEGLAYER3 = 0x0055,
  WAVE_FORMAT_EXTENSIBLE = 0xFFFE,
};

// The 18-byte wave format record (little-endian in files).
struct WaveFormat {
  uint16_t formatTag;
  uint16_t channels;
  uint32_t samplesPerSec;
  uint32_t avgBytesPerSec;
  uint16_t blockAlign;
  uint16_t bitsPerSample;
  uint16_t extraSize;
};

// Reads up to 18 bytes of a format chunk (missing bytes are zero). An extensible
// format whose subformat is PCM or IEEE float is read as that subformat, without
// its extra bytes; other extensible formats keep their tag (and are not played).
WaveFormat ParseWaveFormat(const uint8_t* bytes, size_t size);

// Suggests the PCM format (format tag 1) a source format decodes to; false when
// the format cannot be decoded (unknown tag, no channels, no sample rate).
bool CodecSuggestPcm(const WaveFormat& source, WaveFormat* pcm);

// A conversion stream from a source format to PCM; nothing is ever converted.
struct CodecStream {
  bool open = false;
  WaveFormat source{};
  WaveFormat pcm{};
};
bool CodecOpenStream(const WaveFormat& source, const WaveFormat& pcm, CodecStream* stream);
void CodecCloseStream(CodecStream* stream);
