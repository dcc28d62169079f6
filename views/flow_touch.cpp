// The album flow under the finger: the buttons, the info panel, drags, taps on
// the covers and the double tap on the bottom band that leaves the view.
#include <cstdlib>

#include "device/power.h"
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

constexpr int32_t MinimiseCornerHeight = 32;  // the top right corner minimises the window
constexpr int32_t MinimiseCornerWidth = 60;
constexpr int32_t BottomBandHeight = 100;
constexpr uint32_t DoubleTapMs = 250;
constexpr int32_t DoubleTapDistance = 40;
constexpr int32_t SettleDistance = 40;

bool Inside(int32_t x, int32_t y, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  return x >= left && x < right && y >= top && y < bottom;
}

bool InPlayButton(int32_t x, int32_t y) {
  const LayoutMetrics& m = Screen().layout;
  return Inside(x, y, 0, m.FlowButtonsY, m.FlowPlayButtonX + Skin().FlowPlayImage.width, m.ScreenHeight);
}

bool InInfoButton(int32_t x, int32_t y) {
  const LayoutMetrics& m = Screen().layout;
  return Inside(x, y, m.FlowInfoButtonX, m.FlowButtonsY, m.ScreenWidth, m.ScreenHeight);
}

int32_t PanelX() { return (Screen().layout.ScreenWidth - Skin().FlowInfoPanel.width) / 2; }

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
  const int32_t cx = centreShown ? FlowCentreEntry().x : m.ScreenWidth / 2;
  const int32_t cy = centreShown ? FlowCentreEntry().y : m.ScreenHeight;
  auto onCover = [&](int32_t px, int32_t py) { return px >= cx && px < m.ScreenWidth - cx && py >= cy; };
  if (centreShown && onCover(k.downX, k.downY) && onCover(x, y)) {
    OpenFlowPanel();
    ClearMotion();
  } else if (x < cx) {
    FlowStepBackward(false);
  } else if (x >= m.ScreenWidth - cx) {
    FlowStepForward(false);
  } else if (std::abs(x - k.downX) < SettleDistance && std::abs(y - k.downY) < SettleDistance) {
    FlowSettle();
  }
}

}  // namespace

void FlowTouchDown(int x, int y) {
  ViewState& v = Views();
  if (InPlayButton(x, y)) {
    v.FlowPlayPressed = true;
    return;
  }
  if (InInfoButton(x, y)) {
    v.FlowInfoPressed = true;
    return;
  }
  const int32_t px = PanelX();
  if (v.FlowPanelShown && x >= px && x < Screen().layout.ScreenWidth - px && FlowPanelTouchDown(x, y)) return;
  if (Kinetic().flowTurn != 0) FlowSettle();
  BeginDrag(x, y, true);
}

void FlowTouchUp(int x, int y) {
  ViewState& v = Views();
  KineticState& k = Kinetic();
  AlbumFlowState& f = AlbumFlow();
  const LayoutMetrics& m = Screen().layout;
  if (y < MinimiseCornerHeight && x > m.ScreenWidth - MinimiseCornerWidth) {
    MinimiseWindow();
    return;
  }
  if (v.FlowPlayPressed) {
    v.FlowPlayPressed = false;
    if (InPlayButton(x, y)) TogglePause();
    return;
  }
  if (v.FlowInfoPressed) {
    v.FlowInfoPressed = false;
    if (InInfoButton(x, y)) {
      if (v.FlowPanelShown) {
        CloseFlowPanel();
      } else {
        OpenFlowPanel();
      }
      ClearMotion();
    }
    return;
  }
  const uint32_t now = plat::GetTickCount();
  if (y > m.ScreenHeight - BottomBandHeight && !v.FlowPanelShown) {
    if (now - f.lastTapTick < DoubleTapMs && std::abs(x - f.lastTapX) < DoubleTapDistance &&
        std::abs(y - f.lastTapY) < DoubleTapDistance) {
      LeaveAlbumFlow();
      k.dragging = 0;
    } else {
      f.lastTapTick = now;
      f.lastTapX = x;
      f.lastTapY = y;
    }
    return;
  }
  const bool tap = k.dragging && std::abs(x - k.downX) < TapTolerance && std::abs(y - k.downY) < TapTolerance &&
                   now - k.downTick > TapMinimumMs;
  if (!tap) return;
  if (FlowPanelTap(x, y)) return;
  CoverTap(x, y);
}

void FlowClearPresses() {
  ViewState& v = Views();
  Kinetic().FlowPanelRowHighlight.on = false;
  v.FlowPlayPressed = false;
  v.FlowInfoPressed = false;
}
