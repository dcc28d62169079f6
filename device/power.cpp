#include "device/power_internal.h"

#include "core/log.h"
#include "core/settings.h"
#include "platform/power_requirement.h"
#include "playback/play_status.h"
#include "playback/playback_state.h"
#include "playback/player_host.h"

namespace {
PowerState g_power;
constexpr uint32_t kDefaultKeepAwakeMs = 59000;
}  // namespace

PowerState& Power() { return g_power; }

void ResetPowerState() {
  g_power.BacklightSupported.store(0);
  g_power.BacklightOff.store(0);
  g_power.BacklightOnTick.store(0);
  g_power.AudioPowerHandle = 0;
  g_power.KeepAwakePeriodMs.store(kDefaultKeepAwakeMs);
  g_power.MainWindow.store(0);
}

void ReleaseAudioPower(PowerState& power) {
  // Clearing the handle after the release makes a second call do nothing, so PowerManagerRestore
  // can follow a pause.
  if (!power.AudioPowerHandle) return;
  LogDebug(u"Restore WAV");
  plat::ReleasePowerRequirement(power.AudioPowerHandle);
  power.AudioPowerHandle = 0;
}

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
