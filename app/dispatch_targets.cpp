#include "app/dispatch_targets.h"

#include "device/power.h"
#include "playback/player_commands.h"
#include "playback/player_host.h"
#include "playback/transport.h"
#include "views/now_playing.h"

DispatchTargets& Dispatch() {
  static DispatchTargets targets = ProgramDispatchTargets();
  return targets;
}

DispatchTargets ProgramDispatchTargets() {
  DispatchTargets t;
  t.TogglePause = TogglePause;
  t.SeekStep = SeekStep;
  t.ShuffleAwareNext = ShuffleAwareNext;
  t.PreviousTrack = PreviousTrack;
  t.ApplyPendingSeek = ApplyPendingSeek;
  t.OnPlayerCommand = OnPlayerCommand;
  t.ResumeLastTrack = ResumeLastTrack;
  t.GetPlayerControls = GetPlayerControls;
  return t;
}
