// The system power status (battery and external power) and its simulated twin.
// The simulated device starts on external power with a full battery; tests and
// orvane-ctl change it.
#pragma once
#include <cstdint>

namespace plat {

enum : uint8_t { AC_LINE_OFFLINE = 0, AC_LINE_ONLINE = 1, AC_LINE_UNKNOWN = 255 };
enum : uint8_t { BATTERY_PERCENTAGE_UNKNOWN = 255 };

struct SystemPowerStatus {
  uint8_t acLineStatus;        // 0 offline, 1 online, 255 unknown
  uint8_t batteryFlag;         // 1 high, 2 low, 4 critical, 8 charging, 128 no battery
  uint8_t batteryLifePercent;  // 0..100, 255 unknown
};

// The phone's GetSystemPowerStatusEx: false when the status cannot be read.
bool GetSystemPowerStatus(SystemPowerStatus* out);

// The simulated twin.
void SimSetPowerStatus(uint8_t batteryPercent, uint8_t acLineStatus);
void SimSetPowerStatusAvailable(bool available);
void SimPowerReset();

}  // namespace plat
