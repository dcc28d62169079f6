/*
 * Keeps the one drag record that the views share and judges from it whether a release is a tap.
 * BeginDrag has to set the down point and tick first, since the tap tests compare against them.
 * Accumulated travel becomes a whole-number step in GlideStep.
 */
#include "views/kinetic.h"

#include <cstdlib>

#include "platform/clock.h"

KineticState& Kinetic() {
  static KineticState state;
  return state;
}

void ResetKineticState() { Kinetic() = {}; }

void BeginDrag(int32_t x, int32_t y, bool bothAxes) {
  KineticState& k = Kinetic();
  k.dragging = 1;
  k.lastY = y;
  k.downX = x;
  k.downY = y;
  k.lastTick = k.downTick = plat::GetTickCount();
  k.distanceY = 0;
  k.timeY = 0;
  if (bothAxes) {
    k.lastX = x;
    k.distanceX = 0;
    k.timeX = 0;
  }
}

void StopFling() {
  KineticState& k = Kinetic();
  k.distanceX = k.distanceY = 0;
  k.timeX = k.timeY = 0;
}

// A distance of -50 over 100 ms with factor 15 gives -7.5, returned as -7.
int32_t GlideStep(double distance, uint32_t time, double factor) {
  if (time == 0) return 0;
  const double step = distance * factor / time;
  // A step beyond the int range cannot be scrolled anyway: the offsets are clamped.
  if (step >= 2147483647.0) return 2147483647;
  if (step <= -2147483647.0) return -2147483647;
  return static_cast<int32_t>(step);
}

bool NearTouchDown(int32_t x, int32_t y) {
  const KineticState& k = Kinetic();
  return std::abs(x - k.downX) < TapTolerance && std::abs(y - k.downY) < TapTolerance;
}

bool IsTap(int32_t x, int32_t y) {
  const KineticState& k = Kinetic();
  return k.dragging && NearTouchDown(x, y) && plat::GetTickCount() - k.downTick > TapMinimumMs;
}

bool IsSecondTap(TapMemory& previous, int32_t x, int32_t y) {
  const uint32_t now = plat::GetTickCount();
  if (now - previous.tick < DoubleTapMs && std::abs(x - previous.x) < DoubleTapDistance &&
      std::abs(y - previous.y) < DoubleTapDistance) {
    return true;
  }
  // A tap too late or too far becomes the new first tap: after taps at 1000 and 1300 ms, one at
  // 1500 completes the pair.
  previous = {now, x, y};
  return false;
}
