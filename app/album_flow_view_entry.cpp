// The album flow in the view table: the info panel's pressed row and its glide,
// the carousel stepping with a horizontal drag and turning on by itself after a
// fling, the vertical swipes out of the view at the screen edges, and the frame.
#include <cstdlib>

#include "app/dispatch_targets.h"
#include "app/touch_glide.h"
#include "app/view_entries.h"
#include "core/log.h"
#include "device/status_bar.h"
#include "gfx/program_screen.h"
#include "gfx/skin.h"
#include "views/album_flow.h"
#include "views/flow_panel.h"
#include "views/view_state.h"

namespace {

constexpr uint32_t FlowGlideRestMs = 500;
constexpr double FlowGlideFactor = 20.0;
constexpr double FlowGlideDecay = 0.5;
constexpr double FlowStepDistance = 30.0;
constexpr int32_t FlowStepMaxDrift = 50;  // vertical travel below which a horizontal drag steps

void ScrollPanel(int32_t delta) { Dispatch().ScrollFlowPanel(delta); }

Glider FlowPanelArea() {
  ViewState& v = Views();
  if (!v.FlowPanelShown) return {};
  return {&v.FlowPanelOffset, v.FlowPanelBase, &v.FlowPanelBounce, ScrollPanel};
}

// The info panel's pressed row follows the finger within the tap tolerance.
void FollowPanelRow(KineticState& k) {
  HighlightBox& box = k.FlowPanelRowHighlight;
  if (!box.on) return;
  if (!NearTouchDown(k.touchX, k.touchY)) {
    box.on = false;
    return;
  }
  box = {true, FlowPanelRowRect(FlowPanelRowAt(k.touchY))};
}

void AlbumFlowGestures(KineticState& k) {
  if (Views().FlowPanelShown) {
    FollowPanelRow(k);
    return;
  }
  const ProgramScreen& screen = Screen();
  const LayoutMetrics& m = screen.layout;
  if (std::abs(static_cast<int32_t>(k.distanceY)) < FlowStepMaxDrift) {
    if (k.distanceX < -FlowStepDistance) {
      Dispatch().FlowStepBackward(true);
      k.flowStep = FlowBackward;
      k.distanceX += FlowStepDistance;
      return;
    }
    if (k.distanceX > FlowStepDistance) {
      Dispatch().FlowStepForward(true);
      k.flowStep = FlowForward;
      k.distanceX -= FlowStepDistance;
      return;
    }
  }
  if (k.flowStep != FlowNone) {
    Dispatch().FlowSettle();
    return;
  }
  const int32_t angle = screen.DrawAngle;
  if (k.touchX < m.FlowSwipeZoneLeft) {
    if ((angle == Orientation270 && k.distanceY < -SwipeDistance) || (angle != Orientation270 && k.distanceY > SwipeDistance)) {
      Dispatch().LeaveAlbumFlow();
    }
  } else if (k.touchX > m.FlowSwipeZoneRight) {
    if ((angle == Orientation90 && k.distanceY < -SwipeDistance) || (angle != Orientation90 && k.distanceY > SwipeDistance)) {
      Dispatch().LeaveAlbumFlow();
    }
  }
}

// The carousel's fling turns on by itself unless the finger was slow or rested.
void ReleaseFling(KineticState& k, uint32_t rest) {
  if (GlideStops(k, k.speedX, k.prevSpeedX, FlowGlideRestMs, rest)) {
    LogDebug(u"reset X %f %f %d", k.speedX, k.prevSpeedX, static_cast<int>(k.lastInterval));
    k.distanceX = 0;
    k.timeX = 0;
  }
}

void FlowInertia(KineticState& k) {
  LogDebug(u"AF CAF=%d D=%f P=%d M=%d", Views().FlowCentre, k.distanceX, static_cast<int>(k.dragging),
           static_cast<int>(k.flowTurn));
  if (k.dragging) {
    if (k.flowStep != FlowNone) Dispatch().FlowSettle();
    return;
  }
  const int32_t v = GlideStep(k.distanceX, k.timeX, FlowGlideFactor);
  if (v == 0) {
    k.flowTurn = FlowNone;
    k.distanceX = 0;
  } else if (k.distanceX > FlowStepDistance) {
    k.flowTurn = FlowForward;
  } else if (k.distanceX < -FlowStepDistance) {
    k.flowTurn = FlowBackward;
  } else {
    k.flowTurn = FlowNone;
    k.distanceX = 0;
  }
  k.distanceX *= FlowGlideDecay;
  if (k.flowTurn == FlowBackward) {
    Dispatch().FlowStepBackward(true);
  } else if (k.flowTurn == FlowForward) {
    Dispatch().FlowStepForward(true);
  } else {
    Dispatch().FlowSettle();
  }
}

void AlbumFlowGlide(KineticState& k) {
  if (!Views().FlowPanelShown) {
    FlowInertia(k);
    return;
  }
  if (k.dragging) return;
  GlideVertical(FlowPanelArea());
}

// An animation frame also draws the play/pause and info buttons.
void DrawAlbumFlow(ViewDrawing drawing) {
  ClearBackBuffer(Screen().display, 0);
  DrawFlowFrame();
  DrawStatusBar();
  if (drawing == ViewDrawing::AnimationFrame) DrawFlowButtons();
}

}  // namespace

ViewEntry AlbumFlowViewEntry() {
  ViewEntry e;
  e.touchDown = FlowTouchDown;
  e.touchUp = FlowTouchUp;
  e.gestures = AlbumFlowGestures;
  e.area = FlowPanelArea;
  e.releaseSideways = ReleaseFling;
  e.clearPresses = FlowClearPresses;
  e.glide = AlbumFlowGlide;
  e.draw = DrawAlbumFlow;
  e.playerKeys = true;
  return e;
}
