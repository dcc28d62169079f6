// The backlight: the escape-support query, the switch, the wake check, the
// backlight-off timers and their rule.
#include <cstdint>

#include "core/log.h"
#include "core/settings.h"
#include "core/window_timers.h"
#include "device/power_internal.h"
#include "platform/clock.h"
#include "platform/display_power.h"
#include "playback/playback_state.h"

namespace {

constexpr uint32_t kWakeWindowMs = 1500;
constexpr uint32_t kVideoPowerVersion = 1;

// The power source a backlight-off timer stands for (acStatus).
enum class PowerSource : uint8_t { Battery = 0, External = 1 };

// Both timers may be running, so the one whose power source is not the present one does nothing on
// expiry. The light also stays on while playback is paused, while another window is in front, or
// when it is already off.
void BacklightOffRule(PowerSource source) {
  const PowerState& power = Power();
  if (PowerStatus().acStatus.load() != static_cast<uint8_t>(source)) return;
  if (Playback().PlaybackPaused || !MainWindowInFront() || power.BacklightOff.load()) return;
  SetBacklight(true);
}

}  // namespace

bool MainWindowInFront() {
  const plat::HWND window = Power().MainWindow.load();
  // Without the zero check, an unset main window would match when no window is in the foreground.
  return window != 0 && plat::GetForegroundWindow() == window;
}

void QueryBacklightSupport() {
  const uint32_t code = plat::SETPOWERMANAGEMENT;
  Power().BacklightSupported.store(plat::ExtEscape(plat::QUERYESCSUPPORT, sizeof code, &code, 0, nullptr) != 0);
}

void SetBacklight(bool off) {
  PowerState& power = Power();
  // Returns before the state or the animation timer is touched, so an unsupported display is never
  // recorded as dark.
  if (!power.BacklightSupported.load()) {
    LogDebug(u"h/w not support off LCD");
    return;
  }
  const plat::VideoPowerManagement record{12, kVideoPowerVersion, off ? plat::VideoPowerOff : plat::VideoPowerOn};
  const plat::HWND window = power.MainWindow.load();
  if (off) {
    power.BacklightOff.store(1);
    // Nothing needs animating while the display is dark; switching on starts the timer again.
    plat::KillTimer(window, AnimationTimer);
  } else {
    power.BacklightOff.store(0);
    power.BacklightOnTick.store(plat::GetTickCount());
    plat::SetTimer(window, AnimationTimer, AnimationPeriodMs);
  }
  plat::ExtEscape(plat::SETPOWERMANAGEMENT, sizeof record, &record, 0, nullptr);
  LogDebug(u"Off LCD %d", static_cast<int>(record.PowerState));
}

void BacklightWakeCheck() {
  const uint32_t on = Power().BacklightOnTick.load();
  // Darkens the display again if it was switched on less than 1500 ms ago: lit at tick 10000, it
  // goes off at 11400 but stays on at 11500. A tick of 0 means no switch-on is recorded.
  if (on != 0 && plat::GetTickCount() - on < kWakeWindowMs) SetBacklight(true);
}

void RestartBacklightTimers() {
  const Settings& settings = AppSettings();
  const plat::HWND window = Power().MainWindow.load();
  // The settings are in seconds, so 30 gives 30000 ms, and 0 starts no timer. Both are started
  // whatever the power source, which is judged only at expiry.
  if (settings.OffLCD != 0) plat::SetTimer(window, BatteryBacklightTimer, settings.OffLCD * 1000u);
  if (settings.ACOffLCD != 0) plat::SetTimer(window, ExternalBacklightTimer, settings.ACOffLCD * 1000u);
}

void OnBatteryBacklightTimer() { BacklightOffRule(PowerSource::Battery); }
void OnExternalBacklightTimer() { BacklightOffRule(PowerSource::External); }
