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
#include "views/flip_transition.h"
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

// Index 0 means no neighbour. FlowEntry would answer it with the shared entry 0, so nothing is
// moved for it.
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

// What tells a forward step from a backward one. The step moves the covers by
// the same rules in both directions, mirrored: the arriving neighbour comes from
// the side ahead, the centre turns away to the side behind, the others slide one
// slot towards behind. Two things are not mirrored and stay as they are: the
// order in which a frame draws the covers, and how far the arriving cover moves
// per round in a full backward step (from the centre's x rather than from its
// own: arrivingStepFromCentre).
struct StepWay {
  int32_t sign;    // +1: forward, the covers move left; -1: backward, they move right
  int32_t ahead;   // the side the arriving cover comes from
  int32_t behind;  // the side the old centre turns to
  FlowDirection turned;
  FlowNeighbourSlot drawOrder[4];  // before the centre and the arriving cover
  bool arrivingStepFromCentre;     // full steps only
};
constexpr StepWay kForward = {+1, FlowRightSide, FlowLeftSide, FlowForward, {FlowPrev2, FlowNext3, FlowNext2, FlowPrev},
                              false};
constexpr StepWay kBackward = {-1, FlowLeftSide, FlowRightSide, FlowBackward,
                               {FlowPrev3, FlowPrev2, FlowNext2, FlowNext}, true};

// The slot distance places towards a side.
int32_t& Neighbour(int32_t side, int32_t distance) {
  return AlbumFlow().FlowNeighbours[FlowNeighbourOn(side, distance)];
}

const StepWay& WayOf(FlowDirection d) { return d == FlowBackward ? kBackward : kForward; }

// Whether a round after k draws a frame.
bool DrawsAfter(int32_t k, bool fast) {
  for (int32_t later = k + 1; later < StepRounds; ++later)
    if (DrawsRound(later, fast)) return true;
  return false;
}

// Round k of the step: the turns of the leaving and the arriving cover, the
// moves, and its frame when drawn.
void RunRound(FlowStepRun& run, bool drawn) {
  const StepWay& way = WayOf(run.way);
  const AlbumFlowState& f = AlbumFlow();
  const int32_t k = run.round++;
  const int32_t slot = Screen().layout.FlowSlotWidth;
  if (k == 0) {
    ProjectFlowNeighbours();
  } else {
    PlaceFlowAlbum(run.centre, k, way.behind);
    if (!run.fast) PlaceFlowAlbum(run.arriving, FlowFullTurn - k, way.ahead);
  }
  if (k <= 3) {
    run.centreX += run.centreStep;
    FlowEntry(run.centre).x = run.centreX;
    run.arrivingX += run.arrivingStep;
    FlowEntry(run.arriving).x = run.arrivingX;
    for (int32_t index : {Neighbour(way.behind, 1), Neighbour(way.behind, 2), Neighbour(way.ahead, 2),
                          Neighbour(way.ahead, 3)})
      MoveX(index, -way.sign * (slot >> 3));
  }
  if (drawn && DrawsRound(k, run.fast)) {
    BeginFlowFrame();
    for (FlowNeighbourSlot s : way.drawOrder) DrawFlowAlbum(f.FlowNeighbours[s], OpKeyed);
    DrawFlowAlbum(run.centre, OpKeyed);
    DrawFlowAlbum(run.arriving, OpKeyed);  // on top
    EndFlowFrame();
  }
}

// After the last round: the arriving cover flat (full steps), the new centre and
// its captions, the animation timer again.
void EndStep(FlowStepRun& run) {
  AlbumFlowState& f = AlbumFlow();
  const StepWay& way = WayOf(run.way);
  plat::KillTimer(Window(), FlowStepTimer);
  run.way = FlowNone;
  if (!run.fast) FlattenFlowCentre(run.arriving);
  f.turnedCentre = run.fast ? way.turned : FlowNone;
  f.FlowPosition += way.sign;
  SetFlowCentre(run.centre + way.sign);
  RenderFlowTexts();
  RestartAnimation();
}

// Runs rounds up to the next drawn one; when no drawn round is left after it,
// the rest of the step too.
void RunToNextFrame(FlowStepRun& run) {
  while (run.round < StepRounds) {
    const int32_t k = run.round;
    RunRound(run, true);
    if (DrawsRound(k, run.fast)) break;
  }
  if (run.round >= StepRounds || !DrawsAfter(run.round - 1, run.fast)) {
    while (run.round < StepRounds) RunRound(run, true);
    EndStep(run);
  }
}

// The rest of a step under way, each remaining frame drawn at its pace, as one
// step after another draws them.
void RunRest() {
  FlowStepRun& run = AlbumFlow().step;
  if (run.way == FlowNone) return;
  plat::KillTimer(Window(), FlowStepTimer);
  while (run.round < StepRounds) RunRound(run, true);
  EndStep(run);
}

// Starts a step (none under way): its first drawn round now, the others on the timer.
void Step(const StepWay& way, bool fast) {
  plat::KillTimer(Window(), AnimationTimer);
  // The next round is due a pace after this one began, not after its present.
  plat::SetTimer(Window(), FlowStepTimer, PacedFrameMs);
  Views().FlowPanelShown = false;
  const LayoutMetrics& m = Screen().layout;
  const int32_t slot = m.FlowSlotWidth;
  const int32_t centre = Views().FlowCentre, arriving = Neighbour(way.ahead, 1);
  AlbumEntry& c = FlowEntry(centre);
  AlbumEntry& n = FlowEntry(arriving);
  if (const int32_t far = Neighbour(way.ahead, 3)) {  // it waits one slot beyond the arriving cover
    PlaceFlowAlbum(far, FlowFullTurn, way.ahead);
    FlowEntry(far).x += way.sign * slot;
  }
  PlaceFlowAlbum(centre, 0, way.behind);
  c.x = (m.ScreenWidth - c.projected.width) >> 1;
  // The centre's resting place as a side cover: the behind slot.
  const int32_t sideX = (slot - c.projected.width * 6 / 10) >> 1;
  const int32_t centreTarget = way.sign > 0 ? sideX : m.ScreenWidth - slot + sideX;
  const int32_t a = c.x, b = n.x;
  FlowStepRun& run = AlbumFlow().step;
  run = {way.turned, fast, 0, centre, arriving, a, b, 0, 0};
  // Each round moves a fifth of the way that was left at the start (truncated).
  run.centreStep = (centreTarget - a) / 5;
  run.arrivingStep = !fast && way.arrivingStepFromCentre ? (a - (slot - a / 2) / 2) / 5
                                                         : ((m.ScreenWidth - n.projected.width) / 2 - b) / 5;
  RunToNextFrame(run);
}

}  // namespace

bool FlowStepUnderWay() { return AlbumFlow().step.way != FlowNone; }

void FlowStepRound() {
  FlowStepRun& run = AlbumFlow().step;
  if (run.way == FlowNone) {
    plat::KillTimer(Window(), FlowStepTimer);
    return;
  }
  if (Views().ViewMode != AlbumFlowView) {  // another view took the screen: no frames over it
    while (run.round < StepRounds) RunRound(run, false);
    EndStep(run);
    return;
  }
  RunToNextFrame(run);
}

void FlowStepToEnd() {
  FlowStepRun& run = AlbumFlow().step;
  if (run.way == FlowNone) return;
  plat::KillTimer(Window(), FlowStepTimer);
  // Only the last drawn round is drawn: the carousel as the step leaves it.
  while (run.round < StepRounds) RunRound(run, !DrawsAfter(run.round, run.fast));
  EndStep(run);
}

void FlattenFlowCentre(int32_t index) {
  // Without a table AlbumCount is 0, so each index returns here, before FlowEntry would
  // dereference the null table.
  if (index <= 0 || index > AlbumCount()) return;
  AlbumEntry& e = FlowEntry(index);
  if (e.state.load() == AlbumNotLoaded) {
    LoadAlbumEntry(e);
    RenderFlowTexts();
  }
  // The projection comes first because x and y are worked out from the projected size.
  ProjectFlowFlat(e);
  const LayoutMetrics& m = Screen().layout;
  e.x = (m.ScreenWidth - e.projected.width) >> 1;
  e.y = std::max(m.ScreenHeight - Skin().HeaderBarColumn.height - e.projected.height, AlbumFlow().FlowMinY);
}

void FlowStepForward(bool fast) {
  RunRest();
  const AlbumFlowState& f = AlbumFlow();
  if (!FlowTable() || f.FlowPosition >= AlbumCount() - 1 || !NeighboursPrepared()) {
    Refuse();
    return;
  }
  Step(kForward, fast);
}

void FlowStepBackward(bool fast) {
  RunRest();
  const AlbumFlowState& f = AlbumFlow();
  if (!FlowTable() || f.FlowPosition <= 0 || !NeighboursPrepared()) {
    Refuse();
    return;
  }
  Step(kBackward, fast);
}

void SettleFromRight() { Settle(FlowRightSide); }
void SettleFromLeft() { Settle(FlowLeftSide); }

void FlowSettle() {
  RunRest();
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
  RunRest();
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
