// The power status service: the back end chosen at start-up answers.
#include "platform/power.h"

#include <atomic>

namespace plat {

namespace {
// Holds just the pointer, so the back end must stay alive for as long as it can be called.
std::atomic<const PowerBackend*> g_backend{nullptr};
}  // namespace

void SetPowerBackend(const PowerBackend* backend) { g_backend.store(backend); }

const PowerBackend* GetPowerBackend() { return g_backend.load(); }

bool GetSystemPowerStatus(SystemPowerStatus* out) {
  // Loaded once, so the checks and the call use the same back end even if another is set
  // meanwhile.
  const PowerBackend* b = g_backend.load();
  if (!out || !b || !b->getStatus) return false;
  return b->getStatus(out);
}

uint8_t BatteryFlagFor(uint8_t percent, bool charging) {
  if (percent > 100) return BATTERY_FLAG_UNKNOWN;
  uint8_t flag = 0;
  // 33 to 66 sets no level bit. Example: 3 while charging gives 2 + 4 + 8 = 14.
  if (percent > 66) flag = BATTERY_FLAG_HIGH;
  else if (percent < 5) flag = BATTERY_FLAG_LOW | BATTERY_FLAG_CRITICAL;
  else if (percent < 33) flag = BATTERY_FLAG_LOW;
  if (charging) flag |= BATTERY_FLAG_CHARGING;
  return flag;
}

}  // namespace plat
