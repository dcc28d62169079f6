// The power manager's device power requirements (hold a device in a power state
// by its name) and their simulated twin, which records what is held.
#pragma once
#include <cstdint>

namespace plat {

using PowerRequirement = uintptr_t;  // 0 = none

// Device power states and request flags (the phone's numbers).
enum : int { PowerStateD0 = 0, PowerStateD4 = 4 };
enum : uint32_t { POWER_NAME = 0x00000001u, POWER_FORCE = 0x00001000u };

// Holds device (for example "WAV1:") in state; 0 when the request fails.
PowerRequirement SetPowerRequirement(const char16_t* device, int state, uint32_t flags);
// 0 (ERROR_SUCCESS) or an error code for a handle that is not held.
uint32_t ReleasePowerRequirement(PowerRequirement requirement);

// The simulated twin.
struct SimPowerRequirementStatus {
  int held;      // requirements held for the device now
  int requests;  // successful requests since the reset
  int state;     // state and flags of the newest request
  uint32_t flags;
};
SimPowerRequirementStatus SimPowerRequirement(const char16_t* device);
// Makes the next requests fail (or succeed again).
void SimPowerRequirementsFail(bool fail);
void SimPowerManagerReset();

}  // namespace plat
