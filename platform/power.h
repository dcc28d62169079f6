// The system power status: whether the machine runs on external power and how
// full its battery is (the phone's GetSystemPowerStatusEx). A back end is chosen
// once at start-up by the executable: the machine's own batteries
// (platform/power_supply.h) where it has one, the simulated device
// (platform/sim/power_status.h) otherwise. Without a back end the status cannot
// be read.
#pragma once
#include <cstdint>

namespace plat {

enum : uint8_t { AC_LINE_OFFLINE = 0, AC_LINE_ONLINE = 1, AC_LINE_UNKNOWN = 255 };
enum : uint8_t {
  BATTERY_FLAG_HIGH = 1,
  BATTERY_FLAG_LOW = 2,
  BATTERY_FLAG_CRITICAL = 4,
  BATTERY_FLAG_CHARGING = 8,
  BATTERY_FLAG_NO_BATTERY = 128,
  BATTERY_FLAG_UNKNOWN = 255,
};
enum : uint8_t { BATTERY_PERCENTAGE_UNKNOWN = 255 };

struct SystemPowerStatus {
  uint8_t acLineStatus;        // AC_LINE_OFFLINE, AC_LINE_ONLINE or AC_LINE_UNKNOWN
  uint8_t batteryFlag;         // BATTERY_FLAG_* bits, or BATTERY_FLAG_UNKNOWN
  uint8_t batteryLifePercent;  // 0..100, or BATTERY_PERCENTAGE_UNKNOWN
};

struct PowerBackend {
  // Fills the status; false when it cannot be read now.
  bool (*getStatus)(SystemPowerStatus* out);
};
void SetPowerBackend(const PowerBackend* backend);
const PowerBackend* GetPowerBackend();

// False without a back end, when the back end cannot read the status, or for a
// null out.
bool GetSystemPowerStatus(SystemPowerStatus* out);

// The battery flag of a percentage: high above 66 %, low below 33 %, critical
// below 5 % (with low), charging added; unknown for a percentage above 100.
uint8_t BatteryFlagFor(uint8_t percent, bool charging);

// A back end's status changed: a power information change goes to the power
// message queues that asked for it (platform/power_notify.h). Any thread.
void PowerStatusChanged(const SystemPowerStatus& status);

}  // namespace plat
