// The simulated power manager's device power requirements: the back end of
// platform/power_requirement.h, which records what is held so that tests can see it.
#pragma once
#include <cstdint>

#include "platform/power_requirement.h"

namespace plat {

const PowerRequirementBackend* SimPowerRequirementBackend();

struct SimPowerRequirementStatus {
  int held;      // requirements held for the device now
  int requests;  // successful requests since the reset
  int state;     // state and flags of the newest held request (-1, 0 when none)
  uint32_t flags;
};
SimPowerRequirementStatus SimPowerRequirement(const char16_t* device);
// Makes the next requests fail (or succeed again).
void SimPowerRequirementsFail(bool fail);
void SimPowerManagerReset();

}  // namespace plat
