/*
 * Passes requests to the registered back end, and answers by itself, with 0 or error 87, when
 * there is none or the argument is empty.
 */
#include "platform/power_requirement.h"

#include <atomic>

namespace plat {

namespace {
std::atomic<const PowerRequirementBackend*> g_backend{nullptr};
constexpr uint32_t kErrorInvalidParameter = 87;
}  // namespace

void SetPowerRequirementBackend(const PowerRequirementBackend* backend) { g_backend.store(backend); }

PowerRequirement SetPowerRequirement(const char16_t* device, int state, uint32_t flags) {
  // One load, so the checks and the call see the same back end.
  const PowerRequirementBackend* b = g_backend.load();
  return b && b->set && device && *device ? b->set(device, state, flags) : 0;
}

uint32_t ReleasePowerRequirement(PowerRequirement requirement) {
  const PowerRequirementBackend* b = g_backend.load();
  return b && b->release && requirement ? b->release(requirement) : kErrorInvalidParameter;
}

}  // namespace plat
