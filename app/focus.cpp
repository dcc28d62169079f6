// Focus gained and lost, and the display settings changing.
#include "app/app_state.h"
#include "core/log.h"
#include "app/main_window.h"
#include "app/orientation.h"
#include "device/gsensor.h"
#include "device/status_bar.h"
#include "gfx/program_screen.h"
#include "platform/screen.h"

namespace {
constexpr uint32_t kFullScreenHide = 0x2A;  // task bar, input-panel button and start icon hidden
constexpr uint32_t kFullScreenShow = 0x11;  // task bar and start icon shown again
}  // namespace

// Reverses OnFocusLost: the display resumes before the window is shown, and the redraw is left to
// a timer 80 ms later.
void OnFocusGained(plat::WPARAM wParam) {
  AppState& app = App();
  LogDebug(u"WM_SETFOCUS %d", static_cast<int>(app.FirstShowPending));
  plat::SetFullScreen(kFullScreenHide);
  // FirstShow clears this flag and does its own showing, drawing and timer start.
  if (app.FirstShowPending) return;  // still initialising
  ResumeDisplay(Screen().display);
  plat::ShowWindow(app.MainWindow, plat::SW_SHOW);
  plat::SetForegroundWindow(app.MainWindow);
  UpdateClock();
  plat::SetTimer(app.MainWindow, RedrawTimer, 80);
  if (wParam == 1) {
    // While this is set, OnKeyUp ignores the transport keys; volume and backlight keys are handled
    // before that check.
    app.KeyBlock = 1;
    plat::SetTimer(app.MainWindow, KeyBlockTimer, 1000);
  }
}

void OnFocusLost() {
  LogDebug(u"WM_KILLFOCUS");
  plat::SetFullScreen(kFullScreenShow);
  SuspendDisplay(Screen().display);
  KillAllTimers();
}

void OnDisplaySettingsChanged() {
  ProgramScreen& screen = Screen();
  LogDebug(u"WM_SETTINGCHANGE: OA = %d, Angle=%d", screen.SystemOrientation, screen.DrawAngle);
  if (screen.OutputPath == OutputGdi || App().GSensorPresent) return;
  const int32_t orientation = QueryOrientation();
  if (orientation == screen.DrawAngle) return;
  const int32_t old = screen.DrawAngle;
  // Reached only on a real change: going from Orientation0 to Orientation90 calls
  // OnDisplayRotation(Orientation0, Orientation90). DrawAngle is not assigned here.
  screen.SystemOrientation = orientation;
  OnDisplayRotation(old, orientation);
}
