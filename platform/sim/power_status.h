// The simulated power manager: the power status of a machine without a battery
// of its own. It starts on external power with a full battery; tests change it
// directly, and orvane-ctl changes it in a running instance through the window
// below.
//
// orvane-ctl battery PERCENT [ac|battery] posts kSimPowerSetMessage to the
// published window of class and title kSimPowerWindow ("OrvaneSimPower"), which
// the orvane executable creates when it chose this back end:
//   wParam  the battery percentage, 0..100 (255: not known)
//   lParam  the line status: 0 on battery, 1 on external power, 255 not known,
//           -1 leaves it as it is
// A message with other values changes nothing.
// orvane-ctl power screen-on|screen-off|unattended posts kSimScreenMessage to
// the same window: wParam the SimScreenEvent (0 screen on, 1 screen off, 2
// unattended; platform/sim/power_system.h), lParam 0; other values do nothing.
#pragma once
#include <cstdint>

#include "platform/power.h"
#include "platform/window.h"

namespace plat {

inline constexpr const char16_t* kSimPowerWindow = u"OrvaneSimPower";
inline constexpr uint32_t kSimPowerSetMessage = WM_APP + 1;  // 0x8001
inline constexpr LPARAM kSimPowerLineUnchanged = -1;
inline constexpr uint32_t kSimScreenMessage = WM_APP + 2;  // 0x8002

// The back end answering with the simulated status.
const PowerBackend* SimPowerBackend();

// Executables: creates and publishes the window orvane-ctl posts to (the runtime
// folder must be set) and returns the back end. A window that cannot be
// published (another instance holds it) leaves the back end usable without it.
const PowerBackend* SimPowerInstall();
// Destroys the window again.
void SimPowerUninstall();

// The simulated twin's state (any thread). Every change is handed on as a power
// status change.
void SimSetPowerStatus(uint8_t batteryPercent, uint8_t acLineStatus);
void SimSetPowerStatusAvailable(bool available);  // false: the status cannot be read
// The start values: external power, a full battery, readable.
void SimPowerReset();

}  // namespace plat
