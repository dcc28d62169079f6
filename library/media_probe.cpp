// The probe object: open, close, duration and tags, under the probe lock.
#include "library/media_probe.h"

#include "library/music_formats.h"
#include "library/taglib_tags.h"

MediaProbe& Probe() {
  static MediaProbe probe;
  return probe;
}

void ResetMediaProbe() { ProbeClose(); }

void ProbeLock() { Probe().probeLock.lock(); }
void ProbeUnlock() { Probe().probeLock.unlock(); }

void ProbeCloseOf(MediaProbe& p) {
  std::lock_guard<std::recursive_mutex> hold(p.probeLock);
  LockedFileClose(p.file);
  CodecCloseStream(&p.codecStream);
  p.haveSourceFormat = false;
  p.dataOffset = p.dataSize = 0;
  p.tagLibDurationMs = 0;
  p.tagLibTagged = false;
  p.tagLibTags = TagInfo{};
  p.firstFrame = FrameHeader{};
  p.totalSamples = 0;
  p.sampleRate = 0;
  p.type = kProbeNone;
  p.path.clear();
}

namespace {

// The formats TagLib reads: their length and tags come from one read at the open.
bool ProbeOpenTagLib(MediaProbe& p, const char16_t* path) {
  TagLibRead read;
  if (!ReadTagLibFile(path, &p.tagLibTags, false, nullptr, &read)) {
    ProbeCloseOf(p);
    return false;
  }
  p.path = path;
  p.type = kProbeTagLib;
  p.tagLibDurationMs = read.durationMs;
  p.tagLibTagged = read.tagged;
  return true;
}

}  // namespace

void ProbeClose() { ProbeCloseOf(Probe()); }

bool ProbeOpen(const char16_t* path) { return ProbeOpenOf(Probe(), path); }

bool ProbeOpenOf(MediaProbe& p, const char16_t* path) {
  std::lock_guard<std::recursive_mutex> hold(p.probeLock);
  ProbeCloseOf(p);
  if (ReadThroughTagLib(path)) return ProbeOpenTagLib(p, path);
  // One open serves the sniff and both stream paths.
  if (!LockedFileOpen(p.file, path)) return false;
  p.path = path;
  if (SniffMpegFile(p.file) && ProbeMpegDuration(p)) {
    p.type = kProbeMpeg;
    return true;
  }
  p.firstFrame = FrameHeader{};
  p.totalSamples = p.sampleRate = 0;
  if (ProbeWave(p)) {
    p.type = kProbeWave;
    return true;
  }
  ProbeCloseOf(p);
  return false;
}

uint32_t ProbeDurationMs() { return ProbeDurationOf(Probe()); }

uint32_t ProbeDurationOf(MediaProbe& p) {
  std::lock_guard<std::recursive_mutex> hold(p.probeLock);
  if (p.type == kProbeTagLib) return p.tagLibDurationMs;
  if (p.type == kProbeNone || p.sampleRate == 0) return 0;
  // A tiny sample rate from a hostile header can give more milliseconds than the
  // result holds: those stay at the largest value rather than wrapping.
  const double ms = double(p.totalSamples) / double(p.sampleRate) * 1000.0;
  return ms >= 4294967295.0 ? 0xFFFFFFFFu : uint32_t(ms);
}

uint32_t MediaFileDurationMs(const char16_t* path) {
  MediaProbe own;
  const uint32_t ms = ProbeOpenOf(own, path) ? ProbeDurationOf(own) : 0;
  ProbeCloseOf(own);
  return ms;
}

bool ProbeReadTags(TagInfo* info, bool fastPicture, const char16_t* picturePath) {
  MediaProbe& p = Probe();
  std::lock_guard<std::recursive_mutex> hold(p.probeLock);
  if (p.path.empty()) return false;
  if (p.type == kProbeTagLib) {
    if (picturePath && picturePath[0]) return ReadTags(p.path.c_str(), info, fastPicture, picturePath);
    *info = p.tagLibTags;
    return p.tagLibTagged;
  }
  // The stored path's file is the one the probe holds open: its tags are read
  // through that handle rather than by opening the path once more.
  std::lock_guard<std::recursive_mutex> holdFile(p.file.lock);
  if (p.file.handle == plat::kInvalidFile) return ReadTags(p.path.c_str(), info, fastPicture, picturePath);
  const bool found = ReadTagsOfFile(p.file.handle, info, fastPicture, picturePath);
  return CompleteTagsThroughTagLib(p.path.c_str(), info, picturePath, found);
}
