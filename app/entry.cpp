// The entry point: command line, single instance, window class and window, loop.
#include "app/app_state.h"
#include "app/main_window.h"
#include "app/startup.h"
#include "gfx/skin.h"
#include "gfx/text_rows.h"
#include "platform/screen.h"

namespace {

bool BringOtherInstanceForward() {
  const plat::HWND other = plat::FindWindow(kMainWindowClass, nullptr);
  if (!other) return false;
  plat::SetForegroundWindow(other | 1);
  return true;
}

}  // namespace

bool AppStart(const char16_t* commandLine, int* exitCode) {
  *exitCode = 0;
  if (App().StaticStartupFailed) {
    *exitCode = kExitComFailed;
    return false;
  }
  if (const int request = RegistrationRequest(commandLine)) {
    *exitCode = RunRegistration(request);
    return false;
  }
  // Another instance runs: bring it forward (with its owned windows) and leave.
  if (BringOtherInstanceForward()) return false;
  if (!plat::RegisterWindowClass(kMainWindowClass, MainWindowProc)) {
    *exitCode = kExitWindowFailed;
    return false;
  }
  const plat::HWND window = plat::CreateWindow(kMainWindowClass, kMainWindowClass, plat::WS_DISABLED, 0, 0,
                                               plat::ScreenWidth(), plat::ScreenHeight(), 0);
  if (!window) {
    // Lost the race against an instance that started at the same moment.
    if (App().OtherInstanceFound && BringOtherInstanceForward()) return false;
    *exitCode = kExitWindowFailed;
    return false;
  }
  return true;
}

int RunMessageLoop() {
  plat::Msg msg;
  while (plat::GetMessage(&msg)) plat::DispatchMessage(&msg);
  return 0;
}

int OrvaneMain(const char16_t* commandLine) {
  int exitCode = 0;
  if (!AppStart(commandLine, &exitCode)) return exitCode;
  exitCode = RunMessageLoop();
  // The skin's pictures, the Surfaces made from them and the row texts go with
  // the program.
  ResetSkin();
  ResetTextState();
  return exitCode;
}
