// The finger's drag and glide state, shared by the views: where the finger went
// down and where it was last, the travel and time accumulated since the last
// reversal of direction (what a glide continues), the speeds of the last moves,
// the album flow's own turning, and the touch point.
#pragma once
#include <cstdint>

#include "views/flow_direction.h"
#include "views/view_state.h"

// A finger within this many pixels of where it went down, on both axes, keeps a
// row pressed; a release there more than TapMinimumMs later is a tap.
constexpr int32_t TapTolerance = 20;
constexpr uint32_t TapMinimumMs = 30;
// A second tap within 250 ms and 40 pixels of the first on both axes is a double tap.
constexpr uint32_t DoubleTapMs = 250;
constexpr int32_t DoubleTapDistance = 40;

struct KineticState {
  uint8_t dragging = 0;  // a drag that scrolls is in progress
  int32_t downX = 0, downY = 0;
  uint32_t downTick = 0;
  int32_t lastX = 0, lastY = 0;
  uint32_t lastTick = 0;      // tick of the previous touch-down or move
  uint32_t lastInterval = 0;  // ms between the last two finger messages
  // Travel since the last reversal, positive when the finger moves left (X) or up (Y).
  double distanceX = 0, distanceY = 0;
  uint32_t timeX = 0, timeY = 0;  // ms accumulated with the distances
  double speedX = 0, speedY = 0;  // pixels per second of the last move
  double prevSpeedX = 0, prevSpeedY = 0;
  FlowDirection flowTurn = FlowNone;  // the album flow turns on by itself
  FlowDirection flowStep = FlowNone;  // the album flow stepped during this drag
  HighlightBox FlowPanelRowHighlight;  // the pressed row of the album-flow info panel
  // The touch point: the last touch-down or move position after the rotation mapping.
  int32_t touchX = 0, touchY = 0;
};

KineticState& Kinetic();
void ResetKineticState();

// A touch starts a drag at (x, y): the down and last positions and ticks, the
// vertical accumulation cleared; with bothAxes also the horizontal one.
void BeginDrag(int32_t x, int32_t y, bool bothAxes);
// The content changed under the finger: the accumulated travel and time of both
// axes are cleared, so nothing glides on.
void StopFling();

// (x, y) lies within the tap tolerance of where the finger went down.
bool NearTouchDown(int32_t x, int32_t y);
// A release at (x, y) is a tap: the finger went down starting a drag, lifts
// within the tap tolerance and more than TapMinimumMs later.
bool IsTap(int32_t x, int32_t y);
// A tap at (x, y) now that completes a double tap with the one remembered;
// otherwise this tap is remembered for the next.
bool IsSecondTap(TapMemory& previous, int32_t x, int32_t y);

// The glide step of an accumulated travel: distance x factor / time, truncated
// toward zero; 0 when no time was accumulated.
int32_t GlideStep(double distance, uint32_t time, double factor);
