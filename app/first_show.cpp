// The first showing of the window, and the full redraw after the focus returns.
#include "app/app_state.h"
#include "core/settings.h"
#include "app/main_window.h"
#include "app/startup.h"
#include "gfx/program_screen.h"
#include "library/scan.h"
#include "views/view_state.h"

void FirstShow() {
  AppState& app = App();
  Display& display = Screen().display;
  ViewState& views = Views();
  if (app.FirstShowPending) {
    const Settings& settings = AppSettings();
    if (settings.SaveLastMusic && settings.LastMusic[0]) {
      plat::SetTimer(app.MainWindow, ResumeTrackTimer, 0);
      // A last track the library does not hold (the music folder was changed)
      // cannot be resumed: the start stays on the list views instead of
      // showing a now-playing screen with nothing loaded.
      if (LibraryHoldsTrack(settings.LastMusic)) views.ViewMode = NowPlayingView;
    }
    plat::EnableWindow(app.MainWindow, true);
    plat::ShowWindow(app.MainWindow, plat::SW_SHOW);
    plat::SetForegroundWindow(app.MainWindow);
    app.FirstShowPending = 0;
  }
  DrawCurrentView(ViewDrawing::FirstShow);
  FadeIn(display, 6);
  SetAllTimers();
}
