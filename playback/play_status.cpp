/*
 * Stores the pause flag in memory and settings before announcing it, so listeners already read the
 * new value.
 */
#include "playback/play_status.h"

#include "core/settings.h"
#include "playback/playback_state.h"
#include "playback/transport_events.h"

void SetPlayPaused(bool paused) {
  Playback().PlaybackPaused = paused ? 1 : 0;
  WriteSettingDword(u"Status", paused ? 1 : 0);
  OnTransportEvents().playStateChanged.Announce(paused ? PlayState::Paused : PlayState::Playing);
}
