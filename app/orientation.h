// The phone turned: the sensor's orientation notifications (confirmed 500 ms
// later) and, on a phone without the sensor, the display's rotation switch the
// now-playing view into the album flow when the phone lies in landscape and back
// when it stands upright again.
#pragma once
#include <cstdint>

// AppMsgGSensor: wParam the orientation value.
void OnSensorOrientation(uintptr_t wParam);
// OrientationTimer: acts on the pending orientation when it still holds.
void DecideOrientation();
// A display-settings change on a phone without the sensor (angle codes 0, 1 = 90,
// 2 = 180, 4 = 270 degrees).
void OnDisplayRotation(int oldAngle, int newAngle);
