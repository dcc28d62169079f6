// Turning the carousel: one step forward or backward (fast during drags and
// glides, with the full animation for taps), the settle that straightens the new
// centre cover, and following the playing album.
#include <algorithm>

#include "core/window_timers.h"
#include "gfx/program_screen.h"
#include "gfx/skin.h"
#include "library/album_table.h"
#include "platform/window.h"
#include "views/album_flow.h"
#include "views/flow_parts.h"
#include "views/flow_state.h"
#include "views/kinetic.h"
#include "views/view_state.h"

namespace {

constexpr int32_t StepRounds = 5;  // k = 0 ... 4; the positions move in rounds 0 ... 3
constexpr int32_t SettleFrames = 4;

plat::HWND Window() { return Screen().display.window; }

void RestartAnimation() { plat::SetTimer(Window(), AnimationTimer, AnimationPeriodMs); }

// Stepping needs the neighbours prepared (two FlowPrepareTimer ticks after entering).
bool NeighboursPrepared() { return AlbumFlow().FlowPrepareCount >= 2; }

// A refused step finishes a pending step animation.
void Refuse() {
  if (Kinetic().flowTurn != FlowNone) FlowSettle();
}

// Drawn frames: every round of a full step, rounds 2 and 3 of a fast one.
bool DrawsRound(int32_t k, bool fast) { return !fast || k == 2 || k == 3; }

void StepFrame(std::initializer_list<int32_t> order) {
  BeginFlowFrame();
  for (int32_t index : order) DrawFlowAlbum(index, OpKeyed);
  EndFlowFrame();
}

void MoveX(int32_t index, int32_t dx) {
  if (index > 0) FlowEntry(index).x += dx;
}

void Settle(int32_t side) {
  AlbumFlow().turnedCentre = FlowNone;
  plat::KillTimer(Window(), AnimationTimer);
  const LayoutMetrics& m = Screen().layout;
  const int32_t h = Skin().HeaderBarColumn.height;
  const int32_t centre = Views().FlowCentre;
  AlbumEntry& e = FlowEntry(centre);
  for (int32_t k = 1; k <= SettleFrames; ++k) {
    PlaceFlowAlbum(centre, FlowFullTurn - k, side);
    e.x = (m.ScreenWidth - e.projected.width) >> 1;
    if (side == FlowLeftSide) e.y = std::max(m.ScreenHeight - h - e.projected.height, AlbumFlow().FlowMinY);
    BeginFlowFrame();
    DrawFlowNeighbours();
    DrawFlowAlbum(centre, OpKeyed);
    EndFlowFrame();
  }
  RestartAnimation();
  FlattenFlowCentre(centre);
}

}  // namespace

void FlattenFlowCentre(int32_t index) {
  if (index <= 0 || index > AlbumCount()) return;
  AlbumEntry& e = FlowEntry(index);
  if (e.state.load() == AlbumNotLoaded) {
    LoadAlbumEntry(e);
    RenderFlowTexts();
  }
  ProjectFlowFlat(e);
  const LayoutMetrics& m = Screen().layout;
  e.x = (m.ScreenWidth - e.projected.width) >> 1;
  e.y = std::max(m.ScreenHeight - Skin().HeaderBarColumn.height - e.projected.height, AlbumFlow().FlowMinY);
}

void FlowStepForward(bool fast) {
  AlbumFlowState& f = AlbumFlow();
  if (!FlowTable() || f.FlowPosition >= AlbumCount() - 1 || !NeighboursPrepared()) {
    Refuse();
    return;
  }
  plat::KillTimer(Window(), AnimationTimer);
  Views().FlowPanelShown = false;
  const LayoutMetrics& m = Screen().layout;
  const int32_t slot = m.FlowSlotWidth;
  const int32_t centre = Views().FlowCentre, next = f.FlowNext;
  AlbumEntry& c = FlowEntry(centre);
  AlbumEntry& n = FlowEntry(next);
  if (f.FlowNext3) {
    PlaceFlowAlbum(f.FlowNext3, FlowFullTurn, FlowRightSide);
    FlowEntry(f.FlowNext3).x += slot;
  }
  PlaceFlowAlbum(centre, 0, FlowLeftSide);
  c.x = (m.ScreenWidth - c.projected.width) >> 1;
  int32_t a = c.x, b = n.x;
  const int32_t dA = a - ((slot - c.projected.width * 6 / 10) >> 1);
  const int32_t dB = b - (m.ScreenWidth - n.projected.width) / 2;
  for (int32_t k = 0; k < StepRounds; ++k) {
    if (k == 0) {
      ProjectFlowNeighbours();
    } else {
      PlaceFlowAlbum(centre, k, FlowLeftSide);
      if (!fast) PlaceFlowAlbum(next, FlowFullTurn - k, FlowRightSide);
    }
    if (k <= 3) {
      a -= dA / 5;
      c.x = a;
      b -= dB / 5;
      n.x = b;
      for (int32_t index : {f.FlowPrev, f.FlowPrev2, f.FlowNext2, f.FlowNext3}) MoveX(index, -(slot >> 3));
    }
    if (DrawsRound(k, fast)) StepFrame({f.FlowPrev2, f.FlowNext3, f.FlowNext2, f.FlowPrev, centre, next});
  }
  if (!fast) FlattenFlowCentre(next);
  f.turnedCentre = fast ? FlowForward : FlowNone;
  f.FlowPosition += 1;
  SetFlowCentre(centre + 1);
  RenderFlowTexts();
  RestartAnimation();
}

void FlowStepBackward(bool fast) {
  AlbumFlowState& f = AlbumFlow();
  if (!FlowTable() || f.FlowPosition <= 0 || !NeighboursPrepared()) {
    Refuse();
    return;
  }
  plat::KillTimer(Window(), AnimationTimer);
  Views().FlowPanelShown = false;
  const LayoutMetrics& m = Screen().layout;
  const int32_t slot = m.FlowSlotWidth;
  const int32_t centre = Views().FlowCentre, prev = f.FlowPrev;
  AlbumEntry& c = FlowEntry(centre);
  AlbumEntry& p = FlowEntry(prev);
  if (f.FlowPrev3) {
    PlaceFlowAlbum(f.FlowPrev3, FlowFullTurn, FlowLeftSide);
    FlowEntry(f.FlowPrev3).x -= slot;
  }
  PlaceFlowAlbum(centre, 0, FlowRightSide);
  c.x = (m.ScreenWidth - c.projected.width) >> 1;
  int32_t a = c.x, px = p.x;
  const int32_t dA = ((slot - c.projected.width * 6 / 10) >> 1) - slot - a + m.ScreenWidth;
  const int32_t s = fast ? ((m.ScreenWidth - p.projected.width) / 2 - p.x) / 5 : (a - (slot - a / 2) / 2) / 5;
  for (int32_t k = 0; k < StepRounds; ++k) {
    if (k == 0) {
      ProjectFlowNeighbours();
    } else {
      PlaceFlowAlbum(centre, k, FlowRightSide);
      if (!fast) PlaceFlowAlbum(prev, FlowFullTurn - k, FlowLeftSide);
    }
    if (k <= 3) {
      a += dA / 5;
      c.x = a;
      px += s;
      p.x = px;
      for (int32_t index : {f.FlowNext, f.FlowPrev2, f.FlowNext2, f.FlowPrev3}) MoveX(index, slot >> 3);
    }
    if (DrawsRound(k, fast)) StepFrame({f.FlowPrev3, f.FlowPrev2, f.FlowNext2, f.FlowNext, centre, prev});
  }
  if (!fast) FlattenFlowCentre(prev);
  f.turnedCentre = fast ? FlowBackward : FlowNone;
  f.FlowPosition -= 1;
  SetFlowCentre(centre - 1);
  RenderFlowTexts();
  RestartAnimation();
}

void SettleFromRight() { Settle(FlowRightSide); }
void SettleFromLeft() { Settle(FlowLeftSide); }

void FlowSettle() {
  KineticState& k = Kinetic();
  if (FlowTable() && Views().FlowCentre <= AlbumCount()) {
    // The end of a glide clears flowTurn before it settles: a centre that its
    // last fast step left turned is straightened all the same.
    FlowDirection direction = k.flowTurn != FlowNone ? k.flowTurn : k.flowStep;
    if (direction == FlowNone) direction = AlbumFlow().turnedCentre;
    if (direction == FlowBackward) {
      SettleFromLeft();
    } else if (direction == FlowForward) {
      SettleFromRight();
    }
  }
  k.distanceX = 0;
  k.flowTurn = FlowNone;
  k.flowStep = FlowNone;
  RenderFlowTexts();
}

void FollowPlayingAlbum() {
  if (Views().ViewMode != AlbumFlowView || !FlowTable()) return;
  AlbumFlowState& f = AlbumFlow();
  KineticState& k = Kinetic();
  const int32_t old = f.FlowPosition;
  f.PlayingFlowPosition = old;
  FindPlayingAlbum();
  const int32_t now = f.FlowPosition;
  if (now > old) {
    k.flowTurn = FlowForward;
    f.FlowPosition = old;
    for (int32_t i = 0; i < now - old; ++i) FlowStepForward(true);
    FlowSettle();
  } else if (now < old) {
    k.flowTurn = FlowBackward;
    f.FlowPosition = old;
    for (int32_t i = 0; i < old - now; ++i) FlowStepBackward(true);
    FlowSettle();
  }
  f.PlayingFlowPosition = f.FlowPosition;
}
