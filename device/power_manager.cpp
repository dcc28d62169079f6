// The power manager: set-up and restore around the program's run, the
// keep-awake period and the idle timer.
#include <algorithm>
#include <cstdint>

#include "core/log.h"
#include "device/power_internal.h"
#include "platform/power_manager.h"
#include "platform/registry.h"

namespace {

constexpr const char16_t* kTimeoutsKey = u"System\\CurrentControlSet\\Control\\Power\\Timeouts";
constexpr uint32_t kUnsetTimeoutSeconds = 999;
// A timeout of 1 s would give a period of 0, a timer firing whenever the queue
// is empty: the period is at least a second.
constexpr uint64_t kShortestKeepAwakeMs = 1000;

uint32_t SuspendTimeout(const char16_t* name) {
  uint32_t seconds = 0;
  if (!plat::RegReadDword(plat::HKEY_LOCAL_MACHINE, kTimeoutsKey, name, &seconds) || seconds == 0)
    return kUnsetTimeoutSeconds;
  return seconds;
}

}  // namespace

void PowerManagerSetUp(uint32_t* savedPowerStateFlags) {
  char16_t name[plat::kPowerStateNameMax] = {};
  uint32_t flags = 0;
  if (plat::GetSystemPowerState(name, plat::kPowerStateNameMax, &flags) != 0) flags = 0;
  if (savedPowerStateFlags) *savedPowerStateFlags = flags;
  plat::SetSystemPowerState(nullptr, plat::POWER_STATE_ON, 0);
  plat::PowerPolicyNotify(plat::PPN_UNATTENDEDMODE, 1);
}

void PowerManagerRestore(uint32_t savedPowerStateFlags) {
  plat::PowerPolicyNotify(plat::PPN_UNATTENDEDMODE, 0);
  plat::SetSystemPowerState(nullptr, savedPowerStateFlags, 0);
  ReleaseAudioPower(Power());
}

void ComputeKeepAwakePeriod() {
  const uint32_t shorter = std::min(SuspendTimeout(u"BattSuspendTimeout"), SuspendTimeout(u"ACSuspendTimeout"));
  const uint64_t ms = (static_cast<uint64_t>(shorter) - 1) * 1000;
  const uint32_t period = static_cast<uint32_t>(std::clamp<uint64_t>(ms, kShortestKeepAwakeMs, UINT32_MAX - 1));
  Power().KeepAwakePeriodMs.store(period);
  LogDebug(u"suspendTimout %d", static_cast<int>(period));
}

uint32_t KeepAwakePeriod() { return Power().KeepAwakePeriodMs.load(); }

void ResetSystemIdleTimer() { plat::SystemIdleTimerReset(); }

void KeepAwakeOnPlayState(PlayState state) { plat::KeepAwakeWhilePlaying(state == PlayState::Playing); }
