/*
 * Plays the G-sensor in two halves. Presence and orientation go through the registry value, while
 * the angles sit in a locked state that the sensor library reads through the SimAngles callback.
 * The library gets that callback from SimSensorInstall, and each reading it takes uses up one step
 * of a pending shake.
 */
#include "platform/sim/gsensor.h"

#include <atomic>
#include <mutex>

#include "platform/gsensor.h"
#include "platform/gsensor_service.h"
#include "platform/module.h"
#include "platform/registry.h"
#include "platform/thread.h"

namespace plat {

namespace {

struct SimSensor {
  std::mutex lock;
  int32_t angleA = 0;
  int32_t angleB = 0;
  int swingsLeft = 0;
  int readings = 0;
  ModuleHandle library = nullptr;
};

SimSensor& Sensor() {
  static SimSensor* s = new SimSensor;
  return *s;
}

// Brings the sum into 0...359, negatives included: -90 by 0 gives 270, and 300 by 90 gives 30.
int32_t Turned(int32_t angle, int32_t by) { return ((angle + by) % 360 + 360) % 360; }

// The sensor library's source: the resting angles, or the swing of a shake.
bool SimAngles(int32_t* angleA, int32_t* angleB) {
  SimSensor& s = Sensor();
  std::lock_guard<std::mutex> guard(s.lock);
  ++s.readings;
  // Even counts swing and odd ones rest: a shake sets 4, so the readings go swung, rest, swung,
  // rest, and then stay at rest.
  const bool swung = s.swingsLeft > 0 && s.swingsLeft % 2 == 0;
  if (s.swingsLeft > 0) --s.swingsLeft;
  *angleA = swung ? Turned(s.angleA, 90) : s.angleA;
  *angleB = swung ? Turned(s.angleB, 90) : s.angleB;
  return true;
}

}  // namespace

bool GSensorPresent() {
  uint32_t value = 0;
  return RegReadDword(HKEY_LOCAL_MACHINE, kGSensorKey, kGSensorValue, &value);
}


bool SimSetGSensorPresent(bool present, uint32_t orientation) {
  return present ? GSensorWriteOrientation(orientation) : GSensorRemove();
}

void SimGSensorServiceRun(bool running) { GSensorServiceRun(running); }

bool SimGSensorStopRequested() { return GSensorServiceStopRequested(); }

bool SimTurnPhone(uint32_t orientation) {
  if (orientation > 3 || !GSensorPresent()) return false;
  return GSensorWriteOrientation(orientation);
}

void SimSetSensorAngles(int32_t angleA, int32_t angleB) {
  SimSensor& s = Sensor();
  std::lock_guard<std::mutex> guard(s.lock);
  s.angleA = Turned(angleA, 0);
  s.angleB = Turned(angleB, 0);
}

void SimShakePhone() {
  SimSensor& s = Sensor();
  std::lock_guard<std::mutex> guard(s.lock);
  s.swingsLeft = kSimShakeReadings;
}

int SimSensorReadings() {
  SimSensor& s = Sensor();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.readings;
}

bool SimSensorInstall() {
  SimSensor& s = Sensor();
  // The handle is kept, also across a reset, so repeated installs load the library once.
  if (!s.library) s.library = LoadModule(kSensorLibraryName);
  auto setSource = reinterpret_cast<SensorSetSourceProc>(GetModuleSymbol(s.library, kSensorSourceSymbol));
  if (!setSource) return false;
  setSource(SimAngles);
  return true;
}

// Stops the service and clears the angles and counters; the registry value and the library's
// source stay as they are.
void SimGSensorReset() {
  SimGSensorServiceRun(false);
  SimSensor& s = Sensor();
  std::lock_guard<std::mutex> guard(s.lock);
  s.angleA = s.angleB = 0;
  s.swingsLeft = 0;
  s.readings = 0;
}

}  // namespace plat
