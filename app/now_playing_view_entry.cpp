// The now-playing view in the view table: the knob drags are the tracker's, the
// track panel's pressed row and the swipes over the cover are here, with the
// panel's glide and the view's frame under the status bar.
#include "app/dispatch_targets.h"
#include "app/touch_glide.h"
#include "app/view_entries.h"
#include "device/status_bar.h"
#include "gfx/program_screen.h"
#include "gfx/skin.h"
#include "views/list_views.h"
#include "views/now_playing.h"
#include "views/now_playing_regions.h"
#include "views/view_state.h"

namespace {

void ScrollTrackPanel(int32_t delta) { ScrollBy(ScrollArea::TrackPanel, delta); }

Glider TrackPanelArea() {
  ViewState& v = Views();
  if (!v.TrackPanelShown) return {};
  return {&v.TrackPanelScroll, v.TrackPanelMinOffset, &v.TrackPanelBounce, ScrollTrackPanel};
}

// The track panel's pressed row, or the swipes over the cover.
void NowPlayingGestures(KineticState& k) {
  ViewState& v = Views();
  const LayoutMetrics& m = Screen().layout;
  const int32_t h = Skin().HeaderBarColumn.height;
  const NowPlayingRegions regions = CurrentNowPlayingRegions();
  if (v.TrackPanelShown) {
    if (!v.PressedRowBox.on) return;
    if (!NearTouchDown(k.touchX, k.touchY)) {
      v.PressedRowBox.on = false;
      return;
    }
    const int32_t r = RowHeightOf(m);
    v.PressedRowBox = {true, TrackPanelRowRect(regions, (k.touchY - regions.panelTop) / r, r)};
    return;
  }
  if (!(regions.middle.top < k.touchY && k.touchY < m.ControlBarTop)) return;
  if (k.touchY > 2 * (h + 16)) {
    if (k.distanceX < -SwipeDistance) {
      Dispatch().PreviousAlbum();
    } else if (k.distanceX > SwipeDistance) {
      Dispatch().NextAlbum();
    }
  }
  if (k.touchX < m.SwipeZoneLeft) {
    if (k.distanceY < -SwipeDistance) {
      Dispatch().EnterAlbumFlow(Orientation90);
    } else if (k.distanceY > SwipeDistance) {
      Dispatch().EnterAlbumFlow(Orientation270);
    }
  } else if (k.touchX > m.SwipeZoneRight) {
    if (k.distanceY < -SwipeDistance) {
      Dispatch().EnterAlbumFlow(Orientation270);
    } else if (k.distanceY > SwipeDistance) {
      Dispatch().EnterAlbumFlow(Orientation90);
    }
  }
}

// The album swipes glide no more after a slow finger or a pause.
void ReleaseSwipe(KineticState& k, uint32_t rest) {
  if (GlideStops(k, k.speedX, k.prevSpeedX, GlideRestMs, rest)) {
    k.distanceX = 0;
    k.timeX = 0;
  }
}

void NowPlayingGlide(KineticState& k) {
  if (k.dragging) return;
  if (Views().TrackPanelShown && k.distanceY != 0) {
    GlideVertical(TrackPanelArea());
  } else {
    k.distanceX = k.distanceY = 0;
    k.timeX = k.timeY = 0;
  }
}

// The arrow keys seek while the controls band is shown over the cover.
bool ArrowsSeek() {
  const ViewState& v = Views();
  return v.ControlsShown && !v.TrackPanelShown;
}

void DrawNowPlayingView(ViewDrawing) {
  // The cover's pixels are all written by the drawing; the rest is cleared.
  ClearBackBufferOutside(Screen().display, 0, NowPlayingOpaqueArea());
  DrawNowPlaying(0);
  DrawStatusBar();
}

}  // namespace

ViewEntry NowPlayingViewEntry() {
  ViewEntry e;
  e.touchDown = NowPlayingTouchDown;
  e.touchUp = NowPlayingTouchUp;
  e.gestures = NowPlayingGestures;
  e.area = TrackPanelArea;
  e.releaseSideways = ReleaseSwipe;
  e.clearPresses = NowPlayingClearPresses;
  e.glide = NowPlayingGlide;
  e.draw = DrawNowPlayingView;
  e.arrowsSeek = ArrowsSeek;
  e.playerKeys = true;
  return e;
}
