// Device power requirements of the power manager: hold a device (for example the
// audio device "WAV1:") in a power state by its name, and release it again. A
// back end is chosen once at start-up by the executable; for now that is the
// simulated power manager (platform/sim/power_manager.h), which records what is
// held. Without a back end every request fails.
#pragma once
#include <cstdint>

namespace plat {

using PowerRequirement = uintptr_t;  // 0 = none

// Device power states and request flags (the phone's numbers).
enum : int { PowerStateD0 = 0, PowerStateD4 = 4 };
enum : uint32_t { POWER_NAME = 0x00000001u, POWER_FORCE = 0x00001000u };

struct PowerRequirementBackend {
  PowerRequirement (*set)(const char16_t* device, int state, uint32_t flags);
  uint32_t (*release)(PowerRequirement requirement);
};
void SetPowerRequirementBackend(const PowerRequirementBackend* backend);

// Holds device in state; 0 when the request fails.
PowerRequirement SetPowerRequirement(const char16_t* device, int state, uint32_t flags);
// 0 (ERROR_SUCCESS), or an error code for a requirement that is not held.
uint32_t ReleasePowerRequirement(PowerRequirement requirement);

}  // namespace plat
