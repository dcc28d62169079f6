// The simulated phone's window for calls, turns and shakes: orvane-ctl posts to
// the published window of class and title kSimPhoneWindow ("OrvaneSimPhone"),
// which the orvane executable creates when it simulates the phone:
//   kSimPhoneCallMessage   a call changes state: wParam the call handle (not 0),
//                          lParam the call state (0x2 offering, 0x10 dialing,
//                          0x100 connected, 0x4000 disconnected), with
//                          kSimCallData (platform/sim/telephony.h) for a data call
//   kSimPhoneTurnMessage   the phone turns: wParam the orientation code 0...3
//                          (0 and 1 landscape, 2 and 3 upright); it needs the G-sensor
//   kSimPhoneShakeMessage  the phone is shaken
// Other values change nothing.
#pragma once
#include <cstdint>

#include "platform/window.h"

namespace plat {

inline constexpr const char16_t* kSimPhoneWindow = u"OrvaneSimPhone";
inline constexpr uint32_t kSimPhoneCallMessage = WM_APP + 1;
inline constexpr uint32_t kSimPhoneTurnMessage = WM_APP + 2;
inline constexpr uint32_t kSimPhoneShakeMessage = WM_APP + 3;

// Creates and publishes the window (the runtime folder must be set); another
// instance holding it leaves this one without it.
void SimPhoneWindowInstall();
void SimPhoneWindowUninstall();
// What a message does, also for the desktop's keys (the window thread).
void SimPhoneCall(uint32_t call, uint32_t stateAndKind);
void SimPhoneTurn(uint32_t orientation);
void SimPhoneShake();
// The desktop's keys: lays the phone on its left side (code 0) or right side
// (code 1), or stands it upright (code 2) when it lies on a side already.
void SimPhoneTurnSide(bool left);

// Gives the simulated phone a G-sensor: the value upright, the running service and
// the sensor library's angles.
bool SimGiveGSensor();

}  // namespace plat
