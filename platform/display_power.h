// The display escapes of the backlight: the program asks whether the driver
// supports power management (escape 8 with the code 6147) and switches the
// backlight with escape 6147 and a video power record. The device context is the
// screen's, implied. A back end is chosen once at start-up by the executable: the
// simulated display (platform/sim/display.h) or the machine's backlight
// (platform/linux/, through logind). A front end that shows the screen (the
// desktop window) listens so that a switched-off backlight darkens it.
#pragma once
#include <cstdint>

namespace plat {

enum : int { QUERYESCSUPPORT = 8, SETPOWERMANAGEMENT = 6147, GETPOWERMANAGEMENT = 6148 };
enum : uint32_t { VideoPowerOn = 1, VideoPowerStandBy = 2, VideoPowerSuspend = 3, VideoPowerOff = 4 };

struct VideoPowerManagement {
  uint32_t Length;       // 12
  uint32_t DPMSVersion;  // 1
  uint32_t PowerState;   // VideoPower*
};

struct DisplayPowerBackend {
  bool (*supported)();           // a backlight can be switched
  bool (*setPower)(bool on);     // switches it; false when it could not be switched
};
void SetDisplayPowerBackend(const DisplayPowerBackend* backend);

// QUERYESCSUPPORT: in is the 4-byte escape code; answers 1 for a supported code
// (SETPOWERMANAGEMENT when the back end can switch; QUERYESCSUPPORT itself), 0
// otherwise. SETPOWERMANAGEMENT: in is a VideoPowerManagement of length 12;
// answers 1 when switched, 0 when not supported, -1 for a malformed record or a
// failed switch. Other codes: 0 (not supported). out is not used.
int ExtEscape(int code, uint32_t inSize, const void* in, uint32_t outSize, void* out);

// The front end's listener: called (on the caller's thread) after the backlight
// was switched on or off, whatever the back end.
using BacklightListener = void (*)(bool on);
void SetBacklightListener(BacklightListener listener);
// The backlight as last switched (on at start).
bool BacklightIsOn();
// Back ends whose system switched the screen itself (the simulated phone turning
// it off, logind) tell the listener too.
void BacklightSwitched(bool on);

}  // namespace plat
