// The first showing of the window, and the full redraw after the focus returns.
#include "app/app_state.h"
#include "core/settings.h"
#include "app/main_window.h"
#include "app/startup.h"
#include "device/status_bar.h"
#include "gfx/program_screen.h"
#include "views/album_flow.h"
#include "views/list_views.h"
#include "views/now_playing.h"
#include "views/view_state.h"

void FirstShow() {
  AppState& app = App();
  Display& display = Screen().display;
  ViewState& views = Views();
  if (app.FirstShowPending) {
    const Settings& settings = AppSettings();
    if (settings.SaveLastMusic && settings.LastMusic[0]) {
      plat::SetTimer(app.MainWindow, ResumeTrackTimer, 0);
      views.ViewMode = NowPlayingView;
    }
    plat::EnableWindow(app.MainWindow, true);
    plat::ShowWindow(app.MainWindow, plat::SW_SHOW);
    plat::SetForegroundWindow(app.MainWindow);
    app.FirstShowPending = 0;
  }
  switch (views.ViewMode) {
    case FolderView:
    case TrackListView:
      DrawListView();
      break;
    case NowPlayingView:
      ClearBackBuffer(display, 0);
      DrawNowPlaying(0);
      DrawStatusBar();
      break;
    case AlbumFlowView:
      ClearBackBuffer(display, 0);
      DrawAlbumFlowFrame();
      DrawStatusBar();
      break;
    default:
      break;
  }
  FadeIn(display, 6);
  SetAllTimers();
}
