// The simulated power manager's system side: the system power state with its
// flags, the unattended mode, the idle timer and the keep-awake request, all
// recorded for tests; and the system's own screen changes (the screen going off
// when idle, unattended mode, the screen coming on again), which reach the
// display and the power notifications as on the phone. orvane-ctl power
// screen-on|screen-off|unattended drives them through the simulated power window
// (platform/sim/power_status.h).
#pragma once
#include <cstdint>
#include <string>

#include "platform/power_manager.h"

namespace plat {

const PowerManagerBackend* SimPowerManagerBackend();

struct SimPowerSystemStatus {
  uint32_t stateFlags;        // the system power state now (POWER_STATE_ON at start)
  std::u16string stateName;   // "on" at start
  int stateSets;              // SetSystemPowerState calls since the reset
  uint32_t lastSetFlags;      // their newest flags
  bool unattended;            // PPN_UNATTENDEDMODE 1 was the newest notification
  int unattendedNotifications;
  int idleResets;             // SystemIdleTimerReset calls
  bool keptAwake;             // the newest keep-awake request
};
SimPowerSystemStatus SimPowerSystem();
void SimPowerSystemReset();

// What the simulated system does by itself.
enum class SimScreenEvent : uint8_t { ScreenOn = 0, ScreenOff = 1, Unattended = 2 };
// Switches the display (and tells the front end), sets the system power state and
// sends the transition notification: ScreenOn 0x12010000 "on", ScreenOff
// POWER_STATE_IDLE "screenoff", Unattended POWER_STATE_UNATTENDED "unattended".
void SimScreenChange(SimScreenEvent event);

}  // namespace plat
