// The playback state of the player host: process-wide, owned by the window thread
// (other threads only read or write its single bytes and 32-bit words whole).
#pragma once
#include <cstdint>

struct PlaybackState {
  uint8_t PlaybackPaused = 0;     // playback is paused (or was started paused)
  int32_t PlaybackPosition = 0;   // last known play position, seconds
  int32_t SeekTarget = 0;         // target of the next seek, seconds (at start the saved position)
  bool PendingSeek = false;       // a seek to SeekTarget still has to reach the player
  bool TrackLoaded = false;       // a track was handed to the player since start-up
  int32_t TrackDuration = 0;      // duration of the current track, seconds
  bool NoTagInfo = false;         // the current file gave no tag text
  bool JustStarted = false;       // set when a track is started
  uint32_t PlayStartTick = 0;     // tick count when the current track was started
  uint8_t PlayingEventCounter = 0;
  int OsMinorVersion = 0;         // 1 on the older platform, 2 or more on the newer
};

PlaybackState& Playback();
// The playback state, the player objects, the play queue and the transport's
// listeners back to a fresh program.
void ResetPlaybackState();
