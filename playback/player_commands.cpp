#include "playback/player_commands.h"

#include "platform/clock.h"
#include "platform/media.h"
#include "playback/playback_state.h"
#include "playback/player_host.h"

namespace {
// A Stopped report this soon after a start is not the end of the track.
constexpr uint32_t kStoppedGraceMs = 1500;
}

bool OnPlayStateCommand(uint32_t id) {
  PlaybackState& playback = Playback();
  const bool older = playback.OsMinorVersion == 1;
  const bool newer = playback.OsMinorVersion >= 2;
  switch (id) {
    case plat::PlayStatePaused:
      if (!older) break;
      RefreshMediaInfo();
      if (playback.PendingSeek) {
        if (!playback.PlaybackPaused) PlayerPlay();
        playback.PendingSeek = false;
      }
      break;
    case plat::PlayStatePlaying:
      if (!playback.PlaybackPaused) StartPositionTimer();
      break;
    case plat::PlayStateBuffering:
      if (!newer) break;
      ApplyPendingSeek();
      RefreshMediaInfo();
      break;
    case plat::PlayStateMediaEnded:
      return newer && playback.TrackLoaded;
    case CMD_PLAYING_EDGE:
      if (older) ApplyPendingSeek();
      break;
    case CMD_STOPPED:
      if (!older) break;
      if (playback.JustStarted) {
        playback.JustStarted = false;
        break;
      }
      return plat::GetTickCount() - playback.PlayStartTick > kStoppedGraceMs && playback.TrackLoaded;
    default:
      break;
  }
  return false;
}
