// The simulated G-sensor (platform/gsensor.h: the service's value and events, the
// sensor library). Orientation codes: 0 and 1 landscape, 2 and 3 upright.
//
// The simulated phone has no sensor unless it is given one (the value, the running
// service and the library's angles; the orvane option --gsensor gives all three):
// turning the phone writes the value, and the sensor library reads the simulated
// angles, which a shake swings for the next few readings.
//
// orvane-ctl turn CODE and orvane-ctl shake reach it through the simulated phone's
// window (platform/sim/phone_window.h).
#pragma once
#include <cstdint>

#include "platform/gsensor.h"

namespace plat {

// Present = the value can be read as a DWORD (the registry must be open).
bool GSensorPresent();

// Makes the sensor present with an orientation code, or absent; writes the
// registry (flushed).
bool SimSetGSensorPresent(bool present, uint32_t orientation = 2);
// The service runs (its named events exist) or not.
void SimGSensorServiceRun(bool running);
// The program asked the service to stop (set its stop event).
bool SimGSensorStopRequested();

// Turns the phone: the value's new orientation code (0...3), flushed, so a
// subscriber is notified. False when the sensor is absent or the code is above 3.
bool SimTurnPhone(uint32_t orientation);

// The angles the sensor library reads (degrees 0...359) at rest.
void SimSetSensorAngles(int32_t angleA, int32_t angleB);
// A shake: the next kSimShakeReadings readings swing 90 degrees on both axes
// back and forth.
inline constexpr int kSimShakeReadings = 4;
void SimShakePhone();
// How many readings the sensor library has given since the reset.
int SimSensorReadings();

// Hands the sensor library (found like the program finds it) the simulated angles;
// false when the library cannot be loaded.
bool SimSensorInstall();
void SimGSensorReset();

}  // namespace plat
