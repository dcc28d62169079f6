// The simulated display: a backlight the program switches with the display
// escapes (platform/display_power.h), recorded for tests.
#pragma once
#include <cstdint>

#include "platform/display_power.h"

namespace plat {

const DisplayPowerBackend* SimDisplayBackend();

struct SimDisplayStatus {
  bool on;          // the backlight now
  int switches;     // switches by the program (escape 6147) since the reset
  int switchedOff;  // of them, to off
};
SimDisplayStatus SimDisplay();
// false: the driver does not support the power escape (true after the reset).
void SimDisplaySetSupported(bool supported);
void SimDisplayReset();
// The simulated system switched the screen itself (see platform/sim/power_system.h).
void SimDisplaySwitchedBySystem(bool on);

}  // namespace plat
