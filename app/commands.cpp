/*
 * Turns a command id into a player action, mostly through the Dispatch() table so that replaced
 * entries take effect. The plain player commands run BacklightWakeCheck first, whereas the CMD_EXT
 * ones act without it. Ids outside the switch are offered to OnPlayStateCommand.
 */
#include "app/commands.h"

#include "app/dispatch_targets.h"
#include "core/settings.h"
#include "device/power.h"
#include "playback/playback_state.h"
#include "playback/mpris_bridge.h"
#include "playback/player_commands.h"
#include "app/track_start.h"
#include "playback/transport.h"

void OnPlayerCommand(uint32_t id, plat::LPARAM lParam) {
  DispatchTargets& d = Dispatch();
  switch (id) {
    case CMD_PLAY_PAUSE:
      BacklightWakeCheck();
      d.TogglePause();
      break;
    case CMD_NEXT:
      BacklightWakeCheck();
      d.ShuffleAwareNext();
      break;
    case CMD_PREVIOUS:
      BacklightWakeCheck();
      d.PreviousTrack();
      break;
    case CMD_NEXT_IF_LOADED:
      BacklightWakeCheck();
      if (Playback().TrackLoaded) d.ShuffleAwareNext();
      break;
    case CMD_RANDOM:
      BacklightWakeCheck();
      RandomTrack();
      break;
    // Takes no action, but the case keeps this id from reaching the play-state check under
    // default.
    case CMD_FAST_REVERSE:
      break;
    case CMD_EXT_PLAY_PAUSE:
      d.TogglePause();
      break;
    case CMD_EXT_NEXT:
      d.ShuffleAwareNext();
      break;
    case CMD_EXT_PREVIOUS:
      d.PreviousTrack();
      break;
    case CMD_EXT_SET_VOLUME:
      d.SetVolume(static_cast<int>(lParam));
      MprisRefresh();  // the remote shows the new volume at once
      break;
    case CMD_EXT_SAVE_VOLUME:
      // Stores the volume held in the settings record; lParam is ignored.
      WriteSettingDword(u"MusicVolume", static_cast<uint32_t>(AppSettings().MusicVolume));
      break;
    default:
      // Calls the transport function directly, not the table's entry.
      if (OnPlayStateCommand(id)) ShuffleAwareNext();  // the end of the track
      break;
  }
}
