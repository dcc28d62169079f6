// Starting and stopping the three worker threads and the G-sensor.
#include "app/app_state.h"
#include "core/log.h"
#include "core/settings.h"
#include "app/main_window.h"
#include "app/startup.h"
#include "device/gsensor.h"
#include "device/power.h"

// Runs the background threads behind cover loading, power notices and shake detection, keeping
// their handles and events in the shared application state. A start creates the stop event before
// the thread that receives it; a stop signals, waits, closes the thread and only then the event,
// since a running thread may still use it. Cleared handles make a repeated stop harmless. A failed
// cover start leaves its events in the state for the caller to close.
bool StartCoverCacheThread() {
  AppState& app = App();
  app.coverCacheEvents.start = plat::CreateEvent(true, false, u"ThreadStart");
  app.coverCacheEvents.stop = plat::CreateEvent(true, false, u"ThreadStop");
  if (!app.coverCacheEvents.start || !app.coverCacheEvents.stop) return false;
  app.CoverCacheThreadHandle = StartCoverCacheWorker(app.coverCacheEvents);
  return app.CoverCacheThreadHandle != nullptr;
}

void StartPowerThread() {
  AppState& app = App();
  app.PowerStopEvent = plat::CreateEvent(false, false, nullptr);
  // Without the event no thread is started, because nothing could then tell it to end.
  if (app.PowerStopEvent) app.PowerThread = plat::CreateThread(PowerNotifyThread, app.PowerStopEvent);
}

void StartSensor() {
  AppState& app = App();
  uint32_t orientation = 0;
  const int subscribed = SensorSubscribe(app.MainWindow, &orientation);
  if (AppSettings().ShakeAction == ShakeNothing) {
    LogPrintf(u"Init GSensor %d(%d) %d", subscribed, static_cast<int>(orientation), 0);
    return;
  }
  const int opened = SensorOpen();
  if (opened) {
    ReadShakeStartAngles();
    app.ShakeStopEvent = plat::CreateEvent(false, false, nullptr);
    if (app.ShakeStopEvent) {
      app.ShakeStopFlag.store(0);
      app.shakeParams = ShakeThreadParams{app.ShakeStopEvent, &app.ShakeStopFlag, app.MainWindow};
      app.ShakeThread = plat::CreateThread(ShakePollThread, &app.shakeParams);
      plat::SetTimer(app.MainWindow, ShakeStartTimer, 50);
    }
  }
  LogPrintf(u"Init GSensor %d(%d) %d", subscribed, static_cast<int>(orientation), opened);
}

void StopShakeThread() {
  AppState& app = App();
  app.ShakeStopFlag.store(1);
  if (app.ShakeStopEvent) plat::SetEvent(app.ShakeStopEvent);
  if (app.ShakeThread) {
    // The wait has no time limit, so both the flag and the event are raised first.
    plat::WaitForThread(app.ShakeThread, plat::kInfinite);
    plat::CloseThread(app.ShakeThread);
    app.ShakeThread = nullptr;
  }
  if (app.ShakeStopEvent) {
    plat::CloseEvent(app.ShakeStopEvent);
    app.ShakeStopEvent = nullptr;
  }
}

void StopPowerThread() {
  AppState& app = App();
  if (app.PowerStopEvent) plat::SetEvent(app.PowerStopEvent);
  if (app.PowerThread) {
    plat::WaitForThread(app.PowerThread, plat::kInfinite);
    plat::CloseThread(app.PowerThread);
    app.PowerThread = nullptr;
  }
  if (app.PowerStopEvent) {
    plat::CloseEvent(app.PowerStopEvent);
    app.PowerStopEvent = nullptr;
  }
}

void StopCoverCacheThread() {
  AppState& app = App();
  if (app.CoverCacheThreadHandle) {
    // At most 500 ms; a thread still busy is left to finish, and its events are
    // closed when it lets go of them.
    StopCoverCacheWorker(app.CoverCacheThreadHandle);
  } else {
    // No worker owns the events here, so this branch closes them itself.
    CoverCache().CoverCacheAbort.store(1);
    if (app.coverCacheEvents.start) plat::CloseEvent(app.coverCacheEvents.start);
    if (app.coverCacheEvents.stop) plat::CloseEvent(app.coverCacheEvents.stop);
  }
  app.CoverCacheThreadHandle = nullptr;
  app.coverCacheEvents = CoverCacheEvents{nullptr, nullptr};
}
