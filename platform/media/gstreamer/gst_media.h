// The GStreamer back end of platform/media.h: one playbin per control, playing
// .mp3, .mp2, .wav and .wma files in real time. With audio output it plays through
// the system's sound device (autoaudiosink); without it, or on a machine without a
// sound device, it plays into a sink that keeps real time without sound.
// GStreamer's threads only post a message to the host window; everything else
// runs on the UI thread.
#pragma once
#include "platform/media.h"

namespace plat {

// audioOutput false: no sound ("--audio none").
const MediaBackend* GstMediaBackend(bool audioOutput);
// Whether GStreamer starts and has playbin (false: the back end makes no control).
bool GstMediaAvailable();

}  // namespace plat
