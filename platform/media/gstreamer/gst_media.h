// The GStreamer back end of platform/media.h: one playbin per control, playing
// .mp3, .mp2, .wav, .wma, FLAC, Ogg, Opus and AAC files in real time, a follower
// put with MediaPutNextUrl without a gap (playbin's about-to-finish), and
// ReplayGain through rgvolume and rglimiter. With audio output it plays through
// the system's sound device (autoaudiosink); without it, or on a machine without a
// sound device, it plays into a sink that keeps real time without sound.
// GStreamer's threads only post a message to the host window; everything else
// runs on the UI thread.
#pragma once
#include <string>

#include "platform/media.h"

namespace plat {

// audioOutput false: no sound ("--audio none").
const MediaBackend* GstMediaBackend(bool audioOutput);
// Instead of a sound device, what would be played is written in real time to the
// WAVE file at the host path, created anew by every control ("--audio file:PATH").
const MediaBackend* GstMediaBackendToWaveFile(const std::string& hostPath);
// Whether GStreamer starts and has playbin (false: the back end makes no control).
bool GstMediaAvailable();

}  // namespace plat
