// The battery state and the gauge colour.
#include "device/battery.h"

#include "core/log.h"
#include "gfx/program_screen.h"

namespace {
PowerStatusRecord g_powerStatus;
constexpr int kLowBatteryPercent = 20;
constexpr uint8_t kPulseOnBattery = 28;
constexpr uint8_t kPulseOnExternalPower = 32;
}  // namespace

PowerStatusRecord& PowerStatus() { return g_powerStatus; }

void ResetPowerStatus() {
  g_powerStatus.acStatus.store(0);
  g_powerStatus.batteryPulse.store(kPulseOnBattery);
  // 255 stands for a level not yet known.
  g_powerStatus.batteryPercent.store(255);
  g_powerStatus.batteryColour.store(0);
}

Brush CurrentBatteryBrush() { return Brush{BrushKind, g_powerStatus.batteryColour.load()}; }

void UpdateBattery(int percent, int lineStatus) {
  LogDebug(u"Battery:%d %d", percent, lineStatus);
  PowerStatusRecord& p = PowerStatus();
  p.batteryPercent.store(static_cast<uint8_t>(percent));
  p.acStatus.store(static_cast<uint8_t>(lineStatus));
  // 21 % is still grey and 20 % is red. An unknown level of 255 also counts as above the limit, so
  // it shows grey.
  GaugeColour colour = percent > kLowBatteryPercent ? BatteryNormalColour : BatteryLowColour;
  // External power overrides the level's colour, even at 5 %. Any other line status, the unknown
  // 255 included, gets the battery's pulse and colour.
  if (lineStatus == 1) {
    colour = BatteryChargingColour;
    p.batteryPulse.store(kPulseOnExternalPower);
    // Replaces the 1 stored above, so a reader on another thread may briefly see 1 before 2.
    if (percent == 100) p.acStatus.store(2);
  } else {
    p.batteryPulse.store(kPulseOnBattery);
  }
  p.batteryColour.store(MakeColor(Screen().display, colour.r, colour.g, colour.b));
}
