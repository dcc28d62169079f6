/*
 * Holds the single playback state and resets it together with the player host, queue and event
 * listeners.
 */
#include "playback/playback_state.h"

#include "playback/play_queue.h"
#include "playback/player_host.h"
#include "playback/transport_events.h"

PlaybackState& Playback() {
  static PlaybackState state;
  return state;
}

void ResetPlaybackState() {
  Playback() = PlaybackState{};
  PlayerHost() = PlayerHostState{};
  ResetPlayQueue();
  ResetTransportEvents();
}
