// The power-notification thread: screen on and off from the system, and the
// battery.
#include <cstring>

#include "core/log.h"
#include "core/window_timers.h"
#include "device/power_internal.h"
#include "platform/clock.h"
#include "platform/power_manager.h"
#include "platform/power_notify.h"

namespace {

constexpr uint32_t kNotifyKinds = plat::PBT_TRANSITION | plat::PBT_POWERINFOCHANGE;  // 9
constexpr uint32_t kScreenOn = plat::POWER_STATE_PASSWORD;
constexpr uint32_t kScreenOnWithBacklight =
    plat::POWER_STATE_PASSWORD | plat::POWER_STATE_BACKLIGHTON | plat::POWER_STATE_ON;
constexpr uint32_t kPowerInfoBytes = plat::kPowerInfoPercentOffset + 1;

uint32_t Read32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

void ScreenOff(PowerState& power) {
  power.BacklightOff.store(1);
  plat::KillTimer(power.MainWindow.load(), AnimationTimer);
}

void OnTransition(uint32_t flags) {
  PowerState& power = Power();
  LogDebug(u"Power State: 0x%0X LCD %d", flags, static_cast<int>(power.BacklightOff.load()));
  const plat::HWND window = power.MainWindow.load();
  if (flags == kScreenOn || flags == kScreenOnWithBacklight) {
    power.BacklightOff.store(0);
    LogDebug(u"LCD ON");
    power.BacklightOnTick.store(plat::GetTickCount());
    if (MainWindowInFront()) {
      RestartBacklightTimers();
      plat::SetTimer(window, AnimationTimer, AnimationPeriodMs);
    }
  } else if (flags == plat::POWER_STATE_IDLE) {
    ScreenOff(power);
  } else if (flags == plat::POWER_STATE_UNATTENDED) {
    plat::SystemIdleTimerReset();
    plat::SetTimer(window, KeepAwakeTimer, KeepAwakePeriod());
    ScreenOff(power);
  }
}

}  // namespace

void OnPowerMessage(const uint8_t* m, uint32_t bytes) {
  if (!m || bytes < 12) return;
  const uint32_t type = Read32(m + plat::kPowerMessageTypeOffset);
  if (type == plat::PBT_TRANSITION) {
    if (Read32(m + plat::kPowerMessageLengthOffset) != 0) OnTransition(Read32(m + plat::kPowerMessageFlagsOffset));
  } else if (type == plat::PBT_POWERINFOCHANGE && bytes >= kPowerInfoBytes) {
    UpdateBattery(m[plat::kPowerInfoPercentOffset], m[plat::kPowerInfoLineStatusOffset]);
  }
}

uint32_t PowerNotifyThread(void* stopEvent) {
  const plat::PowerQueue queue = plat::CreatePowerMessageQueue(0, plat::kPowerMessageMax);
  const plat::PowerNotifications notifications = queue ? plat::RequestPowerNotifications(queue, kNotifyKinds) : 0;
  if (!queue || !notifications) {
    LogDebug(u"Error: couldn't create MsgQueue or request PowerNotifications");
  } else {
    const plat::EventHandle waits[2] = {plat::PowerMessageQueueEvent(queue),
                                        static_cast<plat::EventHandle>(stopEvent)};
    while (plat::WaitForEvents(2, waits, plat::kInfinite) == plat::kWaitObject0) {
      uint8_t message[plat::kPowerMessageMax];
      uint32_t bytes = 0;
      if (!plat::ReadPowerMessage(queue, message, sizeof message, &bytes)) continue;
      OnPowerMessage(message, bytes);
    }
  }
  if (notifications) plat::StopPowerNotifications(notifications);
  if (queue) plat::ClosePowerMessageQueue(queue);
  return 0;
}
