#include "device/power.h"

#include "platform/thread.h"

namespace {
PowerState g_power;
constexpr uint32_t kDefaultKeepAwakeMs = 59000;
}  // namespace

PowerState& Power() { return g_power; }
void ResetPowerState() { g_power = PowerState{}; }

void TogglePause() {}
void SetBacklight(bool) {}
void BacklightWakeCheck() {}
void RestartBacklightTimers() {}
void QueryBacklightSupport() {}
void PowerManagerSetUp(uint32_t* saved) {
  if (saved) *saved = 0;
}
void PowerManagerRestore(uint32_t) {}
void ComputeKeepAwakePeriod() {}
uint32_t KeepAwakePeriod() { return kDefaultKeepAwakeMs; }
void ResetSystemIdleTimer() {}
void OnBatteryBacklightTimer() {}
void OnExternalBacklightTimer() {}

// Until power notifications are read, the thread only waits for its stop event.
uint32_t PowerNotifyThread(void* stopEvent) {
  plat::WaitForEvent(static_cast<plat::EventHandle>(stopEvent), plat::kInfinite);
  return 0;
}
