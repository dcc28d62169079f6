/*
 * Builds the action table by tying each entry to the program function of the same name.
 * InstallProgramHooks copies the result into Dispatch(), through which keys, gestures and commands
 * then reach the player and the views.
 */
#include "app/dispatch_targets.h"

#include "app/commands.h"
#include "device/power.h"
#include "playback/player_host.h"
#include "app/track_start.h"
#include "playback/transport.h"
#include "views/album_flow.h"
#include "views/now_playing.h"
#include "views/now_playing_texts.h"

DispatchTargets ProgramDispatchTargets() {
  DispatchTargets t;
  t.TogglePause = TogglePause;
  t.SeekStep = SeekStep;
  t.ShuffleAwareNext = ShuffleAwareNext;
  t.PreviousTrack = PreviousTrack;
  t.ApplyPendingSeek = ApplyPendingSeek;
  // This handler itself calls back through Dispatch(), so the table must be installed before a
  // command arrives.
  t.OnPlayerCommand = OnPlayerCommand;
  t.ResumeLastTrack = ResumeLastTrack;
  t.GetPlayerControls = GetPlayerControls;
  t.StartFromBrowseList = StartFromBrowseList;
  t.SetVolume = SetVolume;
  t.UpdateTimeTexts = UpdateTimeTexts;
  t.PreviousAlbum = PreviousAlbum;
  t.NextAlbum = NextAlbum;
  t.ScrollFlowPanel = ScrollFlowPanel;
  t.FlowSettle = FlowSettle;
  t.FlowStepForward = FlowStepForward;
  t.FlowStepBackward = FlowStepBackward;
  t.EnterAlbumFlow = EnterAlbumFlow;
  t.LeaveAlbumFlow = LeaveAlbumFlow;
  return t;
}
