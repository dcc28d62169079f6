// The window-creation message: initialisation, then the workers and the sensor.
#include "app/app_state.h"
#include "device/power.h"
#include "core/log.h"
#include "core/settings.h"
#include "app/main_window.h"
#include "app/startup.h"
#include "library/media_library_files.h"
#include "platform/system.h"

namespace {

constexpr uint32_t kErrorAlreadyExists = 183;  // the system's "already exists" last error

// A message another user's process tried to post is dropped by the platform.
void LogForeignMessage(const char* description) {
  LogPrintf(u"Dropped foreign message: %S", description ? description : "");
}

// What the program's peers post to the main window from outside: the command ids
// (remote controls, bridges, orvane-ctl), the state notifications, and WM_CLOSE
// (with which a newer bridge closes an older one). The window system's own
// messages (WM_CREATE, WM_DESTROY, WM_TIMER, input ...) are never taken from outside.
bool TakenFromOutside(uint32_t message) {
  return message == plat::WM_COMMAND || message == plat::WM_CLOSE ||
         (message >= kFirstStateMessage && message <= kLastStateMessage);
}

// A failed start ends at once: only the media library goes back. The program
// counts as shut down, so a close request already queued (the user, a signal)
// releases and restores nothing that was never set up.
void EndFailedStart() {
  RestoreMediaLibrary();
  App().ShutdownDone = true;
  plat::PostQuitMessage(0);
}

}  // namespace

plat::LRESULT OnMainWindowCreate(plat::HWND window) {
  AppState& app = App();
  app.MainWindow = window;
  Power().MainWindow = window;
  plat::SetForeignMessageHook(LogForeignMessage);
  plat::SetRemoteMessageFilter(window, TakenFromOutside);
  if (!plat::PublishWindow(window) && plat::GetLastError() == kErrorAlreadyExists) {
    // Another instance started at the same moment and published its window
    // first: this one leaves as a second instance does, touching nothing.
    app.OtherInstanceFound = true;
    app.ShutdownDone = true;
    return -1;
  }

  if (!InitApplication()) {
    EndFailedStart();
    return 0;
  }
  if (!StartCoverCacheThread()) {
    LogDebug(u"Error: StartAFEvent");
    CoverCache().CoverCacheAbort.store(1);
    plat::CloseEvent(app.coverCacheEvents.start);
    plat::CloseEvent(app.coverCacheEvents.stop);
    app.coverCacheEvents = CoverCacheEvents{nullptr, nullptr};
    EndFailedStart();
    return 0;
  }
  StartPowerThread();
  if (app.GSensorPresent) StartSensor();
  return 0;
}
