#include "device/power.h"

#include "core/log.h"
#include "core/settings.h"
#include "platform/power_requirement.h"
#include "platform/thread.h"
#include "playback/play_status.h"
#include "playback/playback_state.h"
#include "playback/player_host.h"

namespace {
PowerState g_power;
constexpr uint32_t kDefaultKeepAwakeMs = 59000;
}  // namespace

PowerState& Power() { return g_power; }
void ResetPowerState() { g_power = PowerState{}; }

namespace {

void ReleaseAudioPower(PowerState& power) {
  if (!power.AudioPowerHandle) return;
  LogDebug(u"Restore WAV");
  plat::ReleasePowerRequirement(power.AudioPowerHandle);
  power.AudioPowerHandle = 0;
}

}  // namespace

void TogglePause() {
  PowerState& power = Power();
  PlaybackState& playback = Playback();
  if (playback.PlaybackPaused) {
    // A failed request leaves the handle 0; the next un-pause asks again.
    if (!power.AudioPowerHandle) {
      LogDebug(u"PowerUp WAV");
      power.AudioPowerHandle = plat::SetPowerRequirement(u"WAV1:", plat::PowerStateD0, plat::POWER_NAME | plat::POWER_FORCE);
    }
    StartPositionTimer();
    PlayerPlay();
    SetPlayPaused(false);
    LogDebug(u"unpaused");
  } else {
    ReleaseAudioPower(power);
    StopPositionTimer();
    PlayerPause();
    SetPlayPaused(true);
    LogDebug(u"paused");
  }
}
void SetBacklight(bool) {}
void BacklightWakeCheck() {}
void RestartBacklightTimers() {}
void QueryBacklightSupport() {}
void PowerManagerSetUp(uint32_t* saved) {
  if (saved) *saved = 0;
}
void PowerManagerRestore(uint32_t) { ReleaseAudioPower(Power()); }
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
