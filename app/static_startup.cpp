// What runs before the entry point's own code.
#include <cstdlib>

#include "app/app_state.h"
#include "core/log.h"
#include "app/startup.h"
#include "platform/com.h"
#include "playback/remote_bridge.h"

void StaticStartup(bool registerExitHook) {
  // The lower layers' hooks reach the functions of the higher ones from the start.
  InstallProgramHooks();
  LogOpen(&DiagnosticLog().Log, u"orvane.log");
  if (registerExitHook) std::atexit(LogClose);
  if (!plat::Succeeded(plat::CoInitializeEx(plat::COINIT_MULTITHREADED))) {
    App().StaticStartupFailed = true;
    return;
  }
  CreateWMPCoreClassFactory();
}
