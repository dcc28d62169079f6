// The timer table, and the two operations that start and stop the standing timers.
#include "app/dispatch_targets.h"
#include "app/app_state.h"
#include "core/log.h"
#include "core/settings.h"
#include "app/main_window.h"
#include "app/startup.h"
#include "app/touch.h"
#include "app/orientation.h"
#include "device/gsensor.h"
#include "device/power.h"
#include "device/status_bar.h"
#include "device/telephony.h"
#include "playback/player_host.h"
#include "playback/playback_state.h"
#include "playback/remote_bridge.h"
#include "playback/transport.h"
#include "views/album_flow.h"
#include "views/flow_state.h"

namespace {

// Album-flow preparation: the first step at count 0, then the second step, a
// stopped timer and a pass of the cover-cache thread.
void FlowPrepareStep(AppState& app) {
  // A reference, so the step reached is kept in the album-flow state from one tick to the next.
  uint8_t& count = AlbumFlow().FlowPrepareCount;
  if (count == 0) {
    FlowPrepareFirstStep();
    count = 1;
    return;
  }
  // The first tick leaves the timer running to bring about this second one; now it has done its
  // work.
  plat::KillTimer(app.MainWindow, FlowPrepareTimer);
  FlowPrepareSecondStep();
  ++count;
  // A pulse releases only a thread waiting at that moment and leaves no request pending for later.
  plat::PulseEvent(app.coverCacheEvents.start);
}

}  // namespace

void OnTimer(uintptr_t id) {
  AppState& app = App();
  const plat::HWND window = app.MainWindow;
  switch (id) {
    case AnimationTimer:
      RedrawFrame();
      InertiaStep();
      break;
    case QuitTimer:
      plat::KillTimer(window, id);
      plat::PostMessage(window, plat::WM_CLOSE, 0, 0);
      break;
    case ClockTimer:
      UpdateClock();
      break;
    case RedrawTimer:
      plat::KillTimer(window, id);
      FirstShow();
      break;
    case PositionTimer:
      PollPlayerPosition();
      break;
    case KeepAwakeTimer:
      if (!Playback().PlaybackPaused) ResetSystemIdleTimer();
      break;
    case BatteryBacklightTimer:
      plat::KillTimer(window, id);
      OnBatteryBacklightTimer();
      break;
    case ExternalBacklightTimer:
      plat::KillTimer(window, id);
      OnExternalBacklightTimer();
      break;
    case TelephonyRestartTimer:
      plat::KillTimer(window, id);
      TelephonyShutdown();
      plat::Sleep(500);
      TelephonyInit(u"Orvane");
      break;
    case ResumeAfterCallTimer:
      plat::KillTimer(window, id);
      Dispatch().TogglePause();
      break;
    case FlowPrepareTimer:
      FlowPrepareStep(app);
      break;
    case FlowStepTimer:
      FlowStepRound();
      break;
    case ResumeTrackTimer:
      plat::KillTimer(window, id);
      Dispatch().ResumeLastTrack();
      break;
    case KeyBlockTimer:
      plat::KillTimer(window, id);
      app.KeyBlock = 0;
      break;
    case OrientationTimer:
      plat::KillTimer(window, id);
      DecideOrientation();
      break;
    case PlayerPluginTimer:
      plat::KillTimer(window, id);
      HookPlayerWindows();
      break;
    case ShakeStartTimer:
      plat::KillTimer(window, id);
      LogDebug(u"Start GS polling");
      PulseShakeStart();
      break;
    default:
      break;
  }
}

void SetAllTimers() {
  const plat::HWND window = App().MainWindow;
  const Settings& settings = AppSettings();
  // 66 ms gives about 15 frames a second, which also paces the glide, since it advances one step
  // per tick.
  plat::SetTimer(window, AnimationTimer, 66);
  plat::SetTimer(window, ClockTimer, 1000);
  plat::SetTimer(window, KeepAwakeTimer, KeepAwakePeriod());
  // The setting is in seconds, so 30 becomes 30000 ms; 0 leaves the timer off.
  if (settings.OffLCD != 0) plat::SetTimer(window, BatteryBacklightTimer, settings.OffLCD * 1000u);
  if (settings.ACOffLCD != 0) plat::SetTimer(window, ExternalBacklightTimer, settings.ACOffLCD * 1000u);
  LogDebug(u"SetAllTimer");
}

void KillAllTimers() {
  const plat::HWND window = App().MainWindow;
  plat::KillTimer(window, AnimationTimer);
  plat::KillTimer(window, ClockTimer);
  // The backlight timers may never have been started; killing an absent timer merely fails, so the
  // settings need no check.
  plat::KillTimer(window, BatteryBacklightTimer);
  plat::KillTimer(window, ExternalBacklightTimer);
  LogDebug(u"KillAllTimer");
}
