/*
 * Turns two sources of rotation into EnterAlbumFlow and LeaveAlbumFlow calls. A sensor reading
 * takes two steps: OnSensorOrientation keeps it as pendingOrientation and starts OrientationTimer,
 * then DecideOrientation acts on it only if the registry still holds the same value.
 * OnDisplayRotation acts at once on the old and new angles and leaves the sensor state alone.
 */
#include "app/orientation.h"

#include "app/app_state.h"
#include "core/dispatch.h"
#include "core/log.h"
#include "core/window_timers.h"
#include "device/gsensor.h"
#include "device/power.h"
#include "gfx/display.h"
#include "platform/gsensor.h"
#include "platform/registry.h"
#include "platform/window.h"
#include "views/album_flow.h"
#include "views/view_state.h"

namespace {

constexpr uint32_t kOrientationBits = 0xF;

bool InForeground() {
  const plat::HWND main = App().MainWindow;
  return main && plat::GetForegroundWindow() == main;
}

}  // namespace

void OnSensorOrientation(uintptr_t wParam) {
  SensorState& sensor = Sensor();
  LogDebug(u"GSensor %0x %d %d", static_cast<uint32_t>(wParam), static_cast<int>(Views().ViewMode),
           static_cast<int>(Power().BacklightOff));
  if (wParam == 0) {
    sensor.OrientationState = OrientationUnknown;
  } else if (sensor.OrientationState == OrientationUnknown) {
    // The first reading after an unknown state is adopted without a timer or a change of view, as
    // there is no earlier orientation to have turned from.
    sensor.OrientationState = static_cast<uint8_t>(wParam & kOrientationBits);
  } else if (!Power().BacklightOff && InForeground()) {
    // A newer reading replaces the pending one; OrientationState keeps the last accepted value
    // meanwhile.
    sensor.pendingOrientation = static_cast<uint8_t>(wParam & kOrientationBits);
    plat::SetTimer(App().MainWindow, OrientationTimer, kOrientationConfirmMs);
  }
}

void DecideOrientation() {
  SensorState& sensor = Sensor();
  uint32_t value = 0;
  plat::RegReadDword(plat::HKEY_LOCAL_MACHINE, plat::kGSensorKey, plat::kGSensorValue, &value);
  const uint8_t pending = sensor.pendingOrientation;
  if ((value & kOrientationBits) != pending) return;  // the phone moved on
  const uint8_t mode = Views().ViewMode;
  if (mode == NowPlayingView && IsUpright(sensor.OrientationState)) {
    if (pending == 0) Dispatch().EnterAlbumFlow(Orientation90);
    else if (pending == 1) Dispatch().EnterAlbumFlow(Orientation270);
  } else if (mode == AlbumFlowView && IsLandscape(sensor.OrientationState) && IsUpright(pending)) {
    Dispatch().LeaveAlbumFlow();
  }
  // Stored last, since the choice above needs the orientation before the turn. A pending value of
  // 4 or more leaves the state as it was.
  if (pending < 4) sensor.OrientationState = pending;
}

void OnDisplayRotation(int oldAngle, int newAngle) {
  const bool oldUpright = oldAngle == Orientation0 || oldAngle == Orientation180;
  const bool newUpright = newAngle == Orientation0 || newAngle == Orientation180;
  const uint8_t mode = Views().ViewMode;
  if (mode == NowPlayingView && oldUpright) {
    Dispatch().EnterAlbumFlow(newAngle);
  } else if (mode == AlbumFlowView && (oldAngle == Orientation90 || oldAngle == Orientation270) && newUpright) {
    // From 90 to 0 the flow is left; from 90 to 270 neither branch applies and it stays.
    Dispatch().LeaveAlbumFlow();
  }
}
