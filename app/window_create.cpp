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

}  // namespace

plat::LRESULT OnMainWindowCreate(plat::HWND window) {
  AppState& app = App();
  app.MainWindow = window;
  plat::SetForeignMessageHook(LogForeignMessage);
  plat::PublishWindow(window);

  if (!InitApplication()) {
    RestoreMediaLibrary();
    plat::PostQuitMessage(0);
    return 0;
  }
  if (!StartCoverCacheThread()) {
    LogDebug(u"Error: StartAFEvent");
    CoverCache().CoverCacheAbort.store(1);
    plat::CloseEvent(app.coverCacheEvents.start);
    plat::CloseEvent(app.coverCacheEvents.stop);
    app.coverCacheEvents = CoverCacheEvents{nullptr, nullptr};
    RestoreMediaLibrary();
    plat::PostQuitMessage(0);
    return 0;
  }
  StartPowerThread();
  if (app.GSensorPresent) StartSensor();
  return 0;
}
