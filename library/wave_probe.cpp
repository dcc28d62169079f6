// RIFF WAVE files: the format chunk, the codec manager's PCM format, the data
// chunk and the sample count.
#include <cstring>
#include <vector>

#include "library/media_probe.h"

namespace {

// Reads the probe's file through a buffer from the current position on.
struct ByteReader {
  LockedFile& file;
  int64_t position;  // file position of the next byte handed out
  uint8_t buffer[4096];
  uint32_t filled = 0;
  uint32_t next = 0;

  ByteReader(LockedFile& f, int64_t at) : file(f), position(at) {}
  bool Byte(uint8_t* out) {
    if (next == filled) {
      filled = next = 0;
      if (!LockedFileRead(file, buffer, sizeof buffer, &filled) || filled == 0) return false;
    }
    *out = buffer[next++];
    ++position;
    return true;
  }
  bool Bytes(uint8_t* out, size_t count) {
    for (size_t i = 0; i < count; ++i)
      if (!Byte(out + i)) return false;
    return true;
  }
  bool U32(uint32_t* out) {
    uint8_t b[4];
    if (!Bytes(b, 4)) return false;
    *out = uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
    return true;
  }
  // Moves forward by count bytes; the file itself is only seeked when the
  // buffer does not cover the distance.
  bool Skip(uint64_t count) {
    if (count <= filled - next) {
      next += uint32_t(count);
      position += int64_t(count);
      return true;
    }
    const int64_t target = position + int64_t(count);
    if (LockedFileSeek(file, target, plat::FILE_BEGIN) == kNoPosition) return false;
    position = target;
    filled = next = 0;
    return true;
  }
};

// A chunk id: four printable ASCII characters.
bool ChunkId(const uint8_t* id) {
  for (int i = 0; i < 4; ++i)
    if (id[i] < 0x20 || id[i] > 0x7E) return false;
  return true;
}

// Reads the next chunk's id into id. After a chunk of odd size the id may follow
// its pad byte (as the format asks) or come at once (as some writers do).
bool NextChunkId(ByteReader& in, uint8_t* id, bool afterOddChunk) {
  if (!in.Bytes(id, 4)) return false;
  if (ChunkId(id)) return true;
  if (!afterOddChunk) return false;
  std::memmove(id, id + 1, 3);
  return in.Byte(id + 3) && ChunkId(id);
}

bool WaveChunks(MediaProbe& probe) {
  LockedFile& file = probe.file;
  if (LockedFileSeek(file, 0, plat::FILE_BEGIN) != 0) return false;
  const int64_t fileSize = LockedFileSize(file);
  if (fileSize < 0) return false;
  ByteReader in{file, 0};
  uint8_t id[4];
  if (!in.Bytes(id, 4) || std::memcmp(id, "RIFF", 4) != 0) return false;
  if (!in.Skip(4) || !in.Bytes(id, 4) || std::memcmp(id, "WAVE", 4) != 0) return false;
  for (;;) {
    if (!in.Bytes(id, 4)) return false;
    if (!std::memcmp(id, "fmt ", 4)) break;
    uint32_t size;
    if (!in.U32(&size) || !in.Skip(size)) return false;
  }
  uint32_t formatSize;
  if (!in.U32(&formatSize)) return false;
  // The chunk size is outside input: a format longer than the rest of the file
  // cannot be read, so it is not allocated; one shorter than the basic record is malformed.
  if (formatSize < 16 || int64_t(formatSize) > fileSize - in.position) return false;
  std::vector<uint8_t> format(formatSize);
  if (!in.Bytes(format.data(), formatSize)) return false;
  const WaveFormat source = ParseWaveFormat(format.data(), formatSize);
  if (source.blockAlign > 4096) return false;
  WaveFormat pcm;
  if (!CodecSuggestPcm(source, &pcm)) return false;

  bool haveFact = false;
  uint32_t factSamples = 0;
  if (!NextChunkId(in, id, formatSize % 2 == 1)) return false;
  if (!std::memcmp(id, "fact", 4)) {
    uint32_t size;
    if (!in.U32(&size) || size != 4 || !in.U32(&factSamples)) return false;
    haveFact = true;
    if (!NextChunkId(in, id, false)) return false;
  }
  // The data chunk: the chunk headers are walked (an empty data chunk is passed);
  // what is no chunk header ends the search.
  uint32_t dataSize = 0;
  for (;;) {
    if (!in.U32(&dataSize)) return false;
    if (!std::memcmp(id, "data", 4) && dataSize != 0) break;
    if (!in.Skip(dataSize) || !NextChunkId(in, id, dataSize % 2 == 1)) return false;
  }
  probe.dataOffset = in.position;
  const int64_t rest = fileSize - in.position;
  probe.dataSize = int64_t(dataSize) > rest ? (rest > 0 ? rest : 0) : int64_t(dataSize);

  uint64_t samples;
  if (source.formatTag == WAVE_FORMAT_PCM) {
    const uint32_t bytesPerSample = uint32_t(source.bitsPerSample) * source.channels / 8;
    if (bytesPerSample == 0) return false;
    samples = uint64_t(probe.dataSize) / bytesPerSample;
    pcm = source;
  } else if (haveFact) {
    samples = factSamples;
  } else {
    if (source.avgBytesPerSec == 0) return false;
    samples = (uint64_t(probe.dataSize) / source.avgBytesPerSec) * source.samplesPerSec;
  }
  probe.totalSamples = uint32_t(samples);
  probe.sampleRate = pcm.samplesPerSec;
  if (!CodecOpenStream(source, pcm, &probe.codecStream)) return false;
  probe.haveSourceFormat = true;
  return true;
}

}  // namespace

bool ProbeWave(MediaProbe& probe) {
  std::lock_guard<std::recursive_mutex> hold(probe.file.lock);
  if (WaveChunks(probe)) return true;
  CodecCloseStream(&probe.codecStream);
  probe.haveSourceFormat = false;
  probe.dataOffset = probe.dataSize = 0;
  probe.totalSamples = probe.sampleRate = 0;
  return false;
}
