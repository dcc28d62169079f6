// The window-creation message: initialisation, then the workers and the sensor.
#include "app/app_state.h"
#include "app/core/log.h"
#include "app/core/settings.h"
#include "app/main_window.h"
#include "app/startup.h"
#include "library/media_library_files.h"

namespace {

// A message another user's process tried to post is dropped by the platform.
void LogForeignMessage(const char* description) {
  LogPrintf(u"Dropped foreign message: %S", description ? description : "");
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
  plat::SetForeignMessageHook(LogForeignMessage);
  plat::PublishWindow(window);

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
