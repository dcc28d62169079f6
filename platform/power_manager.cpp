/*
 * Forwards the system power calls to one table of function pointers, held in a process-wide atomic
 * pointer that SetPowerManagerBackend replaces. Each forwarding function loads the pointer once
 * and works with that copy, so a swap in the meantime cannot turn a checked pointer into null. A
 * missing table or entry gives error 50, false or no effect.
 */
#include "platform/power_manager.h"

#include <atomic>

namespace plat {

namespace {
std::atomic<const PowerManagerBackend*> g_backend{nullptr};
constexpr uint32_t kErrorNotSupported = 50;
constexpr uint32_t kErrorInvalidParameter = 87;
}  // namespace

void SetPowerManagerBackend(const PowerManagerBackend* backend) { g_backend.store(backend); }

uint32_t GetSystemPowerState(char16_t* name, uint32_t nameChars, uint32_t* flags) {
  const PowerManagerBackend* b = g_backend.load();
  // Checked before the back end, so bad arguments give 87 even without one; a null name asks for
  // the flags only.
  if (!flags || (name && !nameChars)) return kErrorInvalidParameter;
  return b && b->getSystemPowerState ? b->getSystemPowerState(name, nameChars, flags) : kErrorNotSupported;
}

uint32_t SetSystemPowerState(const char16_t* name, uint32_t flags, uint32_t options) {
  const PowerManagerBackend* b = g_backend.load();
  return b && b->setSystemPowerState ? b->setSystemPowerState(name, flags, options) : kErrorNotSupported;
}

bool PowerPolicyNotify(uint32_t message, uint32_t data) {
  const PowerManagerBackend* b = g_backend.load();
  return b && b->powerPolicyNotify && b->powerPolicyNotify(message, data);
}

void SystemIdleTimerReset() {
  const PowerManagerBackend* b = g_backend.load();
  if (b && b->idleTimerReset) b->idleTimerReset();
}

void KeepAwakeWhilePlaying(bool playing) {
  const PowerManagerBackend* b = g_backend.load();
  if (b && b->keepAwake) b->keepAwake(playing);
}

}  // namespace plat
