// The frame drawn at every animation tick.
#include "app/main_window.h"
#include "app/touch.h"
#include "device/status_bar.h"
#include "gfx/program_screen.h"
#include "views/album_flow.h"
#include "views/list_views.h"
#include "views/now_playing.h"
#include "views/view_state.h"

namespace {
constexpr int32_t kHighlightAlpha = 15;
}

void RedrawFrame() {
  if (FlowTurnDirection() != 0) return;  // the album flow draws its own turning frames
  ProgramScreen& screen = Screen();
  Display& display = screen.display;
  BeginDraw(display);
  switch (Views().ViewMode) {
    case FolderView:
    case TrackListView: {
      ClearBackBuffer(display, 0xFF);
      DrawListView();
      HighlightRect rows[2];
      const int count = HighlightedRows(rows);
      if (count > 0) {
        static Brush black{BrushKind, 0};  // black is 0 in both native formats
        Brush* previous = SelectBrush(display, &black);
        for (int i = 0; i < count && i < 2; ++i) {
          FillRect(display, rows[i].x1, rows[i].y1, rows[i].x2, rows[i].y2, kHighlightAlpha, screen.DrawAngle);
        }
        if (previous) SelectBrush(display, previous);
      }
      break;
    }
    case NowPlayingView:
      ClearBackBuffer(display, 0);
      DrawNowPlaying(0);
      DrawStatusBar();
      break;
    case AlbumFlowView:
      ClearBackBuffer(display, 0);
      DrawAlbumFlowFrame();
      DrawStatusBar();
      DrawAlbumFlowButtons();
      break;
    default:
      break;
  }
  EndDraw(display);
  Present(display);
}
