// The battery as the status bar shows it: the power status record and the
// colour of the battery gauge (the skin's BatteryBrush), both set by UpdateBattery.
#pragma once
#include <atomic>
#include <cstdint>

#include "gfx/display.h"

// acStatus: 0 on battery, 1 on external power, 2 on external power with the
// battery at 100 %. batteryPulse: 28 on battery, 32 when external power was
// reported, then animated by the status bar while charging. batteryPercent:
// 0..100; a value above 100 means the platform does not know it.
// The power thread writes these bytes whole; the window thread reads them
// without a lock.
struct PowerStatusRecord {
  std::atomic<uint8_t> acStatus{0};
  std::atomic<uint8_t> batteryPulse{28};
  std::atomic<uint8_t> batteryPercent{255};
  // The gauge colour in the display's format: the power thread writes the word,
  // the status bar makes the skin's BatteryBrush from it on the window thread.
  std::atomic<uint16_t> batteryColour{0};
};
PowerStatusRecord& PowerStatus();
void ResetPowerStatus();

// Takes a battery percentage and a line status (the platform's bytes; 255 for
// not known): the gauge is light grey above 20 %, red at 20 % and below, green on
// external power. Logs "Battery:%d %d" (optional line).
void UpdateBattery(int percent, int lineStatus);
// The gauge brush of the colour UpdateBattery set last.
Brush CurrentBatteryBrush();

// The gauge colours (red, green, blue).
struct GaugeColour {
  uint8_t r, g, b;
};
inline constexpr GaugeColour BatteryNormalColour{230, 230, 230};
inline constexpr GaugeColour BatteryLowColour{230, 0, 0};
inline constexpr GaugeColour BatteryChargingColour{0, 230, 20};
