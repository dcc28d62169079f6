// The album flow under the finger: the buttons, the info panel, drags, taps on
// the covers and the double tap on the bottom band that leaves the view.
#include <cstdint>
#include <cstdlib>

#include "core/dispatch.h"
#include "gfx/program_screen.h"
#include "gfx/skin.h"
#include "library/album_table.h"
#include "platform/clock.h"
#include "views/album_flow.h"
#include "views/flow_panel.h"
#include "views/flow_state.h"
#include "views/kinetic.h"
#include "views/list_views.h"
#include "views/view_state.h"

namespace {

constexpr int32_t BottomBandHeight = 100;
constexpr int32_t SettleDistance = 40;

// The area runs on to the left and bottom screen edges, so presses beside the image count too.
Rect PlayButtonRect() {
  const LayoutMetrics& m = Screen().layout;
  return {0, m.FlowButtonsY, m.FlowPlayButtonX + Skin().FlowPlayImage.width, m.ScreenHeight};
}

Rect InfoButtonRect() {
  const LayoutMetrics& m = Screen().layout;
  return {m.FlowInfoButtonX, m.FlowButtonsY, m.ScreenWidth, m.ScreenHeight};
}

void ClearMotion() {
  KineticState& k = Kinetic();
  k.distanceX = k.distanceY = 0;
  k.timeX = k.timeY = 0;
}

// A tap on the covers: the centre cover opens its panel, a side steps the carousel.
void CoverTap(int32_t x, int32_t y) {
  const KineticState& k = Kinetic();
  const LayoutMetrics& m = Screen().layout;
  const bool centreShown = FlowTable() && Views().FlowCentre <= AlbumCount();
  // Without a centre cover the screen splits in the middle. With a cover at x 140 on a 480 wide
  // screen, a tap at x < 140 steps back and one at x >= 340 steps forward.
  const int32_t cx = centreShown ? FlowCentreEntry().x : m.ScreenWidth / 2;
  const int32_t cy = centreShown ? FlowCentreEntry().y : m.ScreenHeight;
  const Rect cover{cx, cy, m.ScreenWidth - cx, INT32_MAX};  // and everything below it
  if (centreShown && cover.Holds(k.downX, k.downY) && cover.Holds(x, y)) {
    OpenFlowPanel();
    // Opening the panel drops the small travel gathered during the tap, so nothing glides on
    // afterwards.
    ClearMotion();
  } else if (x < cx) {
    Dispatch().FlowStepBackward(false);
  } else if (x >= m.ScreenWidth - cx) {
    Dispatch().FlowStepForward(false);
  } else if (std::abs(x - k.downX) < SettleDistance && std::abs(y - k.downY) < SettleDistance) {
    Dispatch().FlowSettle();
  }
}

}  // namespace

void FlowTouchDown(int x, int y) {
  FlowStepToEnd();
  ViewState& v = Views();
  if (PlayButtonRect().Holds(x, y)) {
    // Only the press is noted here; FlowTouchUp acts on it. Returning before BeginDrag means a
    // held button starts no drag.
    v.FlowPlayPressed = true;
    return;
  }
  if (InfoButtonRect().Holds(x, y)) {
    v.FlowInfoPressed = true;
    return;
  }
  const int32_t px = FlowPanelX();
  // The panel is asked only between its side margins, and a touch it takes starts no drag.
  if (v.FlowPanelShown && x >= px && x < Screen().layout.ScreenWidth - px && FlowPanelTouchDown(x, y)) return;
  if (Kinetic().flowTurn != FlowNone) Dispatch().FlowSettle();
  BeginDrag(x, y, true);
}

void FlowTouchUp(int x, int y) {
  FlowStepToEnd();
  ViewState& v = Views();
  KineticState& k = Kinetic();
  AlbumFlowState& f = AlbumFlow();
  const LayoutMetrics& m = Screen().layout;
  if (InMinimiseCorner(x, y)) {
    MinimiseWindow();
    return;
  }
  if (v.FlowPlayPressed) {
    // The flag falls before the hit test, so sliding off the button and lifting cancels the press.
    v.FlowPlayPressed = false;
    if (PlayButtonRect().Holds(x, y)) Dispatch().TogglePause();
    return;
  }
  if (v.FlowInfoPressed) {
    v.FlowInfoPressed = false;
    if (InfoButtonRect().Holds(x, y)) {
      if (v.FlowPanelShown) {
        CloseFlowPanel();
      } else {
        OpenFlowPanel();
      }
      ClearMotion();
    }
    return;
  }
  // On an 800 high screen the band starts at y 701. A first tap is only remembered, and no release
  // in the band reaches the covers.
  if (y > m.ScreenHeight - BottomBandHeight && !v.FlowPanelShown) {
    if (IsSecondTap(f.lastTap, x, y)) {
      Dispatch().LeaveAlbumFlow();
      k.dragging = 0;
    }
    return;
  }
  if (!IsTap(x, y)) return;
  if (FlowPanelTap(x, y)) return;
  CoverTap(x, y);
}

// Drops held presses without acting on them, so a later release does not toggle pause or the
// panel.
void FlowClearPresses() {
  ViewState& v = Views();
  Kinetic().FlowPanelRowHighlight.on = false;
  v.FlowPlayPressed = false;
  v.FlowInfoPressed = false;
}
