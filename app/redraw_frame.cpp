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

void DrawCurrentView(ViewDrawing drawing) {
  ProgramScreen& screen = Screen();
  Display& display = screen.display;
  const bool frame = drawing == ViewDrawing::AnimationFrame;
  switch (Views().ViewMode) {
    case FolderView:
    case TrackListView: {
      // The list screens stand on white, the first showing's fade-in included.
      ClearBackBuffer(display, 0xFF);
      DrawListView();
      if (!frame) break;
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
      DrawFlowFrame();
      DrawStatusBar();
      if (frame) DrawFlowButtons();
      break;
    default:
      break;
  }
}

void RedrawFrame() {
  if (FlowTurnDirection() != 0) return;  // the album flow draws its own turning frames
  Display& display = Screen().display;
  BeginDraw(display);
  DrawCurrentView(ViewDrawing::AnimationFrame);
  EndDraw(display);
  Present(display);
}
