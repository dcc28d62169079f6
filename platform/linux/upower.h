// The machine's power status from UPower (org.freedesktop.UPower on the system
// bus): its display device (/org/freedesktop/UPower/devices/DisplayDevice:
// Percentage rounded, State, IsPresent) and the manager's OnBattery (line status
// 0 on battery, 1 on external power), followed through PropertiesChanged on the
// D-Bus thread; each change is handed on as a power information change
// (platform/power.h). Without UPower the power supplies of the sysfs root
// (platform/power_supply.h) are read, and read again every 30 s, a change
// handed on the same way.
#pragma once
#include <cstdint>

#include "platform/power.h"

namespace plat {

// UPower answers and its display device is a battery that is present.
bool UpowerHasBattery();
// Starts the D-Bus thread and follows UPower, or polls the power supplies.
const PowerBackend* LinuxPowerStatusInstall();
void LinuxPowerStatusUninstall();

constexpr uint32_t kPowerSupplyPollMs = 30000;

}  // namespace plat
