// The ordered shutdown. It runs once: a second close request after it finds
// nothing left to release.
#include "app/app_state.h"
#include "core/log.h"
#include "core/settings.h"
#include "app/main_window.h"
#include "app/startup.h"
#include "device/gsensor.h"
#include "device/power.h"
#include "device/telephony.h"
#include "gfx/program_screen.h"
#include "library/media_library_files.h"
#include "library/media_probe.h"
#include "platform/com.h"
#include "playback/play_queue.h"
#include "playback/playback_state.h"
#include "playback/player_host.h"
#include "playback/mpris_bridge.h"
#include "playback/remote_bridge.h"
#include "playback/transport_events.h"

void ShutdownApplication() {
  AppState& app = App();
  if (app.ShutdownDone) return;
  // Set before the first step, so a close request arriving during the shutdown returns at once and
  // MainWindowProc passes no other message on to parts being released.
  app.ShutdownDone = true;
  const Settings& settings = AppSettings();

  KillAllTimers();
  MprisBridgeStop();
  if (settings.SaveLastMusic) {
    const PlaybackState& playback = Playback();
    // The track, pause state and position are read before PlayerStop, while they still describe
    // what was playing. The local string keeps the path alive for the pointer passed below; with
    // no track loaded a null pointer is passed instead.
    const std::u16string last = playback.TrackLoaded ? QueueCursorPath() : std::u16string();
    SaveLastTrack(playback.TrackLoaded ? last.c_str() : nullptr, playback.PlaybackPaused != 0,
                  playback.PlaybackPosition);
  }
  PlayerStop();
  OnTransportEvents().playStateChanged.Announce(PlayState::Stopped);
  SaveCurrentTitle(u"");
  SaveCurrentAlbum(u"");
  LogDebug(u"Closing 1");

  // Posted rather than sent, so the shutdown does not wait for the companion to handle it.
  if (const plat::HWND companion = plat::FindWindow(kCompanionWindow, kCompanionWindow)) {
    plat::PostMessage(companion, CompanionUnregisterMessage, app.MainWindow, 0);
  }

  // The sensor's hooks, thread and subscription are released only where a sensor was found;
  // without one, the AVRCP plug-in window is asked to close instead.
  if (app.GSensorPresent) {
    UnhookPlayerWindows();
    StopShakeThread();
    const int unsubscribed = SensorUnsubscribe();
    const int closed = SensorClose();
    LogPrintf(u"Close GSensor %d %d", unsubscribed, closed);
  } else if (const plat::HWND avrcp = plat::FindWindow(kAvrcpPluginClass, nullptr)) {
    plat::PostMessage(avrcp, plat::WM_CLOSE, 0, 0);
  }

  // COM is uninitialised only after the plug-ins are released, and only when ReleaseUiPlugins
  // reports true.
  if (ReleaseUiPlugins()) plat::CoUninitialize();

  DisconnectPlayerEvents();
  LogDebug(u"Closing 2");
  ClosePlayer();
  LogDebug(u"Closing 3");
  ForgetPlayerHostWindow();
  LogDebug(u"Closing 4");

  if (!settings.SafeMode) PowerManagerRestore(app.SavedPowerStateFlags);
  LogDebug(u"Closing 5");

  StopPowerThread();
  LogDebug(u"Closing 6");
  TelephonyShutdown();
  LogDebug(u"Closing 7");
  ProbeClose();
  LogDebug(u"Closing 8");

  StopCoverCacheThread();
  RestoreMediaLibrary();
  LogDebug(u"Closing 9");

  ProgramScreen& screen = Screen();
  // Fading needs an open display, so it comes before DisplayClose; clearing the flag records that
  // the display is gone.
  if (screen.displayOpen) {
    FadeOut(screen.display, 4);
    DisplayClose(screen.display);
    screen.displayOpen = false;
  }
  LogDebug(u"Closing 10");
}
