// The finger tracker: touch-down, move and touch-up turned into drags that scroll
// the list or panel under the finger, knob drags, swipes and taps, and the glide
// step run after every animation frame.
#include "app/touch.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "app/dispatch_targets.h"
#include "core/log.h"
#include "device/power.h"
#include "gfx/program_screen.h"
#include "gfx/skin.h"
#include "platform/clock.h"
#include "playback/play_queue.h"
#include "playback/playback_state.h"
#include "views/kinetic.h"
#include "views/list_screen.h"
#include "views/list_views.h"
#include "views/view_state.h"

namespace {

constexpr double GlideSpeedMinimum = 60.0;  // pixels per second
constexpr uint32_t GlideRestMs = 150;       // a longer pause before the release glides no more
constexpr uint32_t FlowGlideRestMs = 500;
constexpr double ListGlideFactor = 150.0;
constexpr double ListGlideDecay = 0.9;
constexpr double FlowGlideFactor = 20.0;
constexpr double FlowGlideDecay = 0.5;
constexpr double SwipeDistance = 100.0;
constexpr double FlowStepDistance = 30.0;
constexpr int32_t FlowStepMaxDrift = 50;  // vertical travel below which a horizontal drag steps
constexpr int32_t TrackPanelRowsGap = 64;  // the panel's rows start this far below the header band

bool WithinTolerance(const KineticState& k) {
  return std::abs(k.touchX - k.downX) < TapTolerance && std::abs(k.touchY - k.downY) < TapTolerance;
}

int32_t RowHeightNow() {
  const int32_t r = Screen().layout.RowHeight;
  return r > 0 ? r : ListRowHeight;
}

// A scrollable area as the release and the glide see it: its offset, resting
// minimum and bounce flag.
struct Glider {
  int32_t* offset = nullptr;  // null: the view shows no scrollable area
  int32_t minimum = 0;
  bool* bounce = nullptr;
};

Glider ListGlider() {
  ListScreenState& in = ListScreen();
  return {&in.ListScroll, in.ListMinOffset, &in.ListBounce};
}
Glider TrackPanelGlider() {
  ViewState& v = Views();
  return {&v.TrackPanelScroll, v.TrackPanelMinOffset, &v.TrackPanelBounce};
}
Glider FlowPanelGlider() {
  ViewState& v = Views();
  return {&v.FlowPanelOffset, v.FlowPanelBase, &v.FlowPanelBounce};
}

// The current view's scrollable area.
Glider CurrentGlider() {
  const ViewState& v = Views();
  switch (v.ViewMode) {
    case FolderView:
    case TrackListView:
      return ListGlider();
    case NowPlayingView:
      return v.TrackPanelShown ? TrackPanelGlider() : Glider{};
    case AlbumFlowView:
      return v.FlowPanelShown ? FlowPanelGlider() : Glider{};
    default:
      return {};
  }
}

void ScrollCurrent(int32_t delta) {
  const ViewState& v = Views();
  switch (v.ViewMode) {
    case FolderView:
    case TrackListView:
      ScrollBy(ScrollArea::List, delta);
      break;
    case NowPlayingView:
      if (v.TrackPanelShown) ScrollBy(ScrollArea::TrackPanel, delta);
      break;
    case AlbumFlowView:
      if (v.FlowPanelShown) Dispatch().ScrollFlowPanel(delta);
      break;
    default:
      break;
  }
}

// The volume knob follows the finger along the bar.
void VolumeDrag(const KineticState& k) {
  const LayoutMetrics& m = Screen().layout;
  if (k.touchY < m.VolumeKnobY) return;
  const int32_t width = Skin().BarOnImage.width;
  if (width <= 0) return;  // no bar picture: nothing to drag along
  const int32_t x = std::max(0, std::min(k.touchX - m.VolumeBarX, width));
  Dispatch().SetVolume(x * 100 / width);
}

// The seek knob follows the finger while it stays near the bar; the target time
// follows the knob.
void SeekDrag(const KineticState& k) {
  const LayoutMetrics& m = Screen().layout;
  const SkinState& skin = Skin();
  ViewState& v = Views();
  const int32_t h = skin.SmallBarKnobImage.height;
  if (!(m.SeekKnobY - h < k.touchY && k.touchY < m.SeekKnobY + 2 * h)) return;
  const int32_t width = skin.SmallBarOnImage.width;
  const int32_t x = std::max(0, std::min(k.touchX - m.SeekBarX, width));
  if (x != v.LastSeekDragX) {
    PlaybackState& playback = Playback();
    playback.SeekTarget = width > 0 ? static_cast<int32_t>(int64_t(x) * playback.TrackDuration / width) : 0;
    Dispatch().UpdateTimeTexts(playback.SeekTarget);
    v.LastSeekDragX = x;
  }
  v.SeekKnobX = m.SeekBarX + x - skin.SmallBarKnobImage.width / 2;
}

// The list's pressed row follows the finger within the tap tolerance.
void FollowListRow(const KineticState& k) {
  ListScreenState& in = ListScreen();
  const bool tracks = Views().ViewMode == TrackListView;
  HighlightBox& box = tracks ? in.RowHighlightBox : in.FolderHighlightBox;
  if (!box.on) return;
  if (!WithinTolerance(k)) {
    box.on = false;
    return;
  }
  box = tracks ? TrackRowBox(k.touchY) : FolderRowBox(k.touchY);
}

// The now-playing view: the panel's pressed row, or the swipes over the cover.
void NowPlayingGestures(KineticState& k) {
  ViewState& v = Views();
  const LayoutMetrics& m = Screen().layout;
  const int32_t h = Skin().HeaderBarColumn.height;
  const int32_t r = RowHeightNow();
  if (v.TrackPanelShown) {
    if (!v.PressedRowBox.on) return;
    if (!WithinTolerance(k)) {
      v.PressedRowBox.on = false;
      return;
    }
    const int32_t row = (k.touchY - h - v.TrackPanelScroll - TrackPanelRowsGap) / r;
    const int32_t top = h + r * row + v.TrackPanelScroll + TrackPanelRowsGap;
    v.PressedRowBox = {true, 0, top, m.ScreenWidth, top + r};
    return;
  }
  if (!(100 < k.touchY && k.touchY < m.ControlBarTop)) return;
  if (k.touchY > 2 * (h + 16)) {
    if (k.distanceX < -SwipeDistance) {
      Dispatch().PreviousAlbum();
    } else if (k.distanceX > SwipeDistance) {
      Dispatch().NextAlbum();
    }
  }
  if (k.touchX < m.SwipeZoneLeft) {
    if (k.distanceY < -SwipeDistance) {
      Dispatch().EnterAlbumFlow(1);
    } else if (k.distanceY > SwipeDistance) {
      Dispatch().EnterAlbumFlow(4);
    }
  } else if (k.touchX > m.SwipeZoneRight) {
    if (k.distanceY < -SwipeDistance) {
      Dispatch().EnterAlbumFlow(4);
    } else if (k.distanceY > SwipeDistance) {
      Dispatch().EnterAlbumFlow(1);
    }
  }
}

// The album flow: the info panel's pressed row, or the carousel stepping with a
// horizontal drag and the vertical swipes out of the view at the screen edges.
void AlbumFlowGestures(KineticState& k) {
  ViewState& v = Views();
  const ProgramScreen& screen = Screen();
  const LayoutMetrics& m = screen.layout;
  const int32_t r = RowHeightNow();
  if (v.FlowPanelShown) {
    HighlightBox& box = k.FlowPanelRowHighlight;
    if (!box.on) return;
    if (!WithinTolerance(k)) {
      box.on = false;
      return;
    }
    const int32_t panelWidth = Skin().FlowInfoPanel.width;
    const int32_t row = (k.touchY - 2 * (r + 10) - v.FlowPanelOffset) / r;
    const int32_t left = (m.ScreenWidth - panelWidth) / 2;
    const int32_t top = r * (row + 2) + v.FlowPanelOffset + 20;
    box = {true, left, top, left + panelWidth, top + r};
    return;
  }
  if (std::abs(static_cast<int32_t>(k.distanceY)) < FlowStepMaxDrift) {
    if (k.distanceX < -FlowStepDistance) {
      Dispatch().FlowStepBackward(true);
      k.flowStep = 1;
      k.distanceX += FlowStepDistance;
      return;
    }
    if (k.distanceX > FlowStepDistance) {
      Dispatch().FlowStepForward(true);
      k.flowStep = 2;
      k.distanceX -= FlowStepDistance;
      return;
    }
  }
  if (k.flowStep != 0) {
    Dispatch().FlowSettle();
    return;
  }
  const int32_t angle = screen.DrawAngle;
  if (k.touchX < m.FlowSwipeZoneLeft) {
    if ((angle == 4 && k.distanceY < -SwipeDistance) || (angle != 4 && k.distanceY > SwipeDistance)) {
      Dispatch().LeaveAlbumFlow();
    }
  } else if (k.touchX > m.FlowSwipeZoneRight) {
    if ((angle == 1 && k.distanceY < -SwipeDistance) || (angle != 1 && k.distanceY > SwipeDistance)) {
      Dispatch().LeaveAlbumFlow();
    }
  }
}

// One glide step of a vertical area: step = distanceY x 150 / timeY. A step of 0
// ends the glide; a spring-back that ends so (the last pixels too few for a
// whole step) puts the content at the end it was returning to, so it never rests
// outside its range.
void GlideVertical(Glider g, void (*scroll)(int32_t delta)) {
  KineticState& k = Kinetic();
  if (k.distanceY == 0) return;
  const int32_t step = GlideStep(k.distanceY, k.timeY, ListGlideFactor);
  if (step == 0) {
    k.distanceY = 0;
    k.timeY = 0;
    if (*g.bounce && g.minimum != 0) {
      if (*g.offset > 0) *g.offset = 0;
      if (*g.offset < g.minimum) *g.offset = g.minimum;
    }
    *g.bounce = false;
    return;
  }
  scroll(step);
  k.distanceY *= ListGlideDecay;
}

void ScrollListBy(int32_t delta) { ScrollBy(ScrollArea::List, delta); }
void ScrollPanelBy(int32_t delta) { ScrollBy(ScrollArea::TrackPanel, delta); }
void ScrollFlowPanelBy(int32_t delta) { Dispatch().ScrollFlowPanel(delta); }

void FlowInertia(KineticState& k) {
  LogDebug(u"AF CAF=%d D=%f P=%d M=%d", Views().FlowCentre, k.distanceX, static_cast<int>(k.dragging),
           static_cast<int>(k.flowTurn));
  if (k.dragging) {
    if (k.flowStep != 0) Dispatch().FlowSettle();
    return;
  }
  const int32_t v = GlideStep(k.distanceX, k.timeX, FlowGlideFactor);
  if (v == 0) {
    k.flowTurn = 0;
    k.distanceX = 0;
  } else if (k.distanceX > FlowStepDistance) {
    k.flowTurn = 2;
  } else if (k.distanceX < -FlowStepDistance) {
    k.flowTurn = 1;
  } else {
    k.flowTurn = 0;
    k.distanceX = 0;
  }
  k.distanceX *= FlowGlideDecay;
  if (k.flowTurn == 1) {
    Dispatch().FlowStepBackward(true);
  } else if (k.flowTurn == 2) {
    Dispatch().FlowStepForward(true);
  } else {
    Dispatch().FlowSettle();
  }
}

}  // namespace

void TouchDown(int x, int y) {
  KineticState& k = Kinetic();
  k.touchX = x;
  k.touchY = y;
  MapTouchPoint(k.touchX, k.touchY);
  switch (Views().ViewMode) {
    case FolderView:
    case TrackListView:
      ListTouchDown(k.touchX, k.touchY);
      break;
    case NowPlayingView:
      Dispatch().NowPlayingTouchDown(k.touchX, k.touchY);
      break;
    case AlbumFlowView:
      Dispatch().FlowTouchDown(k.touchX, k.touchY);
      break;
    default:
      break;
  }
}

void TouchMove(int x, int y) {
  KineticState& k = Kinetic();
  ViewState& v = Views();
  k.touchX = x;
  k.touchY = y;
  MapTouchPoint(k.touchX, k.touchY);
  if (v.VolumeDragging) {
    VolumeDrag(k);
    return;
  }
  if (v.SeekDragging) {
    SeekDrag(k);
    return;
  }
  if (!k.dragging) return;

  const uint32_t now = plat::GetTickCount();
  k.lastInterval = now - k.lastTick;
  const double dY = double(k.lastY) - k.touchY;
  const double dX = double(k.lastX) - k.touchX;
  k.prevSpeedX = k.speedX;
  k.prevSpeedY = k.speedY;
  if (k.lastInterval != 0) {
    k.speedY = std::fabs(dY * 1000.0 / k.lastInterval);
    k.speedX = std::fabs(dX * 1000.0 / k.lastInterval);
  } else {
    k.speedY = k.speedX = 0;
  }
  // A reversal of direction starts the accumulation again.
  if ((dY > 0 && k.distanceY < 0) || (dY < 0 && k.distanceY > 0)) {
    k.distanceY = 0;
    k.timeY = 0;
  }
  if ((dX > 0 && k.distanceX < 0) || (dX < 0 && k.distanceX > 0)) {
    k.distanceX = 0;
    k.timeX = 0;
  }
  k.distanceY += dY;
  k.timeY += k.lastInterval;
  k.distanceX += dX;
  k.timeX += k.lastInterval;
  LogDebug(u"cTn=%d dX=%f tX=%d dY=%f tY=%d", CurrentQueueIndex(), k.distanceX, static_cast<int>(k.timeX),
           k.distanceY, static_cast<int>(k.timeY));
  k.lastTick = now;
  ScrollCurrent(k.lastY - k.touchY);
  k.lastY = k.touchY;
  k.lastX = k.touchX;

  switch (v.ViewMode) {
    case NowPlayingView:
      NowPlayingGestures(k);
      break;
    case AlbumFlowView:
      AlbumFlowGestures(k);
      break;
    case TrackListView:
    case FolderView:
      FollowListRow(k);
      break;
    default:
      break;
  }
}

void TouchUp(int x, int y) {
  RestartBacklightTimers();
  int32_t rx = x, ry = y;
  MapTouchPoint(rx, ry);
  ViewState& v = Views();
  // The view the finger was on: its release handler may show another one, and
  // it is this view's presses that end.
  const uint8_t mode = v.ViewMode;
  if (mode > AlbumFlowView) return;
  KineticState& k = Kinetic();

  // The glide of the view's scrollable area: a spring-back when it is past its
  // ends; no glide after a slow finger or a pause. A finger resting on the
  // screen sends no moves on these front ends, so the pause before the release
  // counts like a long last interval.
  const uint32_t rest = plat::GetTickCount() - k.lastTick;
  const auto slow = [&](double speed, double previous, uint32_t limit) {
    return (speed < GlideSpeedMinimum && previous < GlideSpeedMinimum) || k.lastInterval > limit ||
           (k.dragging && rest > limit);
  };
  const Glider g = CurrentGlider();
  if (g.offset) {
    if (*g.bounce) {
      const int32_t s = *g.offset, m = g.minimum;
      if (s > 0) {
        k.distanceY = s;
        k.timeY = static_cast<uint32_t>(Screen().layout.ScreenHeight - s);
      } else if (s < m) {
        k.distanceY = s - m;
        k.timeY = static_cast<uint32_t>(Screen().layout.ScreenHeight + (s - m));
      } else {
        *g.bounce = false;
      }
    } else if (slow(k.speedY, k.prevSpeedY, GlideRestMs)) {
      k.distanceY = 0;
      k.timeY = 0;
    }
  } else if (mode == NowPlayingView) {
    if (slow(k.speedX, k.prevSpeedX, GlideRestMs)) {
      k.distanceX = 0;
      k.timeX = 0;
    }
  } else if (mode == AlbumFlowView) {
    if (slow(k.speedX, k.prevSpeedX, FlowGlideRestMs)) {
      LogDebug(u"reset X %f %f %d", k.speedX, k.prevSpeedX, static_cast<int>(k.lastInterval));
      k.distanceX = 0;
      k.timeX = 0;
    }
  }

  int32_t started = -1;
  switch (mode) {
    case FolderView:
    case TrackListView:
      started = ListTouchUp(rx, ry);
      if (started >= 0) Dispatch().StartFromBrowseList(started);
      break;
    case NowPlayingView:
      Dispatch().NowPlayingTouchUp(rx, ry);
      break;
    case AlbumFlowView:
      Dispatch().FlowTouchUp(rx, ry);
      break;
    default:
      break;
  }

  k.dragging = 0;
  switch (mode) {
    case NowPlayingView:
      v.pressed = NowPlayingPresses{};
      v.PressedRowBox.on = false;
      v.VolumeDragging = false;
      break;
    case AlbumFlowView:
      k.FlowPanelRowHighlight.on = false;
      v.FlowPlayPressed = false;
      v.FlowInfoPressed = false;
      break;
    case FolderView:
    case TrackListView:
      ListClearPresses();
      break;
    default:
      break;
  }
}

void InertiaStep() {
  KineticState& k = Kinetic();
  ViewState& v = Views();
  switch (v.ViewMode) {
    case FolderView:
    case TrackListView: {
      if (k.dragging) return;
      GlideVertical(ListGlider(), ScrollListBy);
      break;
    }
    case NowPlayingView:
      if (k.dragging) return;
      if (v.TrackPanelShown && k.distanceY != 0) {
        GlideVertical(TrackPanelGlider(), ScrollPanelBy);
      } else {
        k.distanceX = k.distanceY = 0;
        k.timeX = k.timeY = 0;
      }
      break;
    case AlbumFlowView:
      if (v.FlowPanelShown) {
        if (k.dragging) return;
        GlideVertical(FlowPanelGlider(), ScrollFlowPanelBy);
      } else {
        FlowInertia(k);
      }
      break;
    default:
      break;
  }
}

void ClearDragFlag() { Kinetic().dragging = 0; }

int FlowTurnDirection() { return Kinetic().flowTurn; }

int HighlightedRows(HighlightRect rows[2]) {
  const ListScreenState& in = ListScreen();
  int n = 0;
  for (const HighlightBox* box : {&in.FolderHighlightBox, &in.RowHighlightBox}) {
    if (box->on) rows[n++] = HighlightRect{box->left, box->top, box->right, box->bottom};
  }
  return n;
}
