/*
 * Answers whether the sensor's registry value can be read, gives subscribers a zero orientation,
 * and keeps the shake poll thread parked on its stop event.
 */
#include "device/gsensor.h"

#include "platform/registry.h"

int SensorPresent() {
  uint32_t value = 0;
  return plat::RegReadDword(plat::HKEY_LOCAL_MACHINE, u"Software\\HTC\\HTCSensor\\GSensor", u"EventChanged",
                            &value)
             ? 1
             : 0;
}

int SensorSubscribe(plat::HWND, uint32_t* value) {
  if (value) *value = 0;
  return 0;
}
int SensorUnsubscribe() { return 0; }
int SensorOpen() { return 0; }
int SensorClose() { return 1; }
void ReadShakeStartAngles() {}
void PulseShakeStart() {}

// Until the sensor is polled, the thread only waits for its stop.
uint32_t ShakePollThread(void* params) {
  auto* p = static_cast<ShakeThreadParams*>(params);
  // A null parameter or a stop flag already set ends the thread without waiting; the infinite wait
  // otherwise ends it.
  while (p && !(p->stopFlag && p->stopFlag->load())) {
    if (plat::WaitForEvent(p->stopEvent, plat::kInfinite) != plat::kWaitTimeout) break;
  }
  return 0;
}

void OnSensorOrientation(uintptr_t) {}
void DecideOrientation() {}
void OnDisplayRotation(int, int) {}
