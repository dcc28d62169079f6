// Calls from the machine's modems through ModemManager (org.freedesktop.ModemManager1
// on the system bus), as the telephony line service's back end (platform/telephony.h).
//
// All of ModemManager is one line device, so a modem added or removed while the
// program runs is followed without setting the line up again. Each modem's
// Modem.Voice interface announces calls (CallAdded, CallDeleted); each call's State
// (and its StateChanged and PropertiesChanged) becomes a call-state notification:
// ringing-in and waiting -> offering, dialing and ringing-out -> dialing, active ->
// connected, terminated, a deleted call and a removed modem's calls ->
// disconnected. Every ModemManager call is a voice call (media mode 4). All D-Bus
// work runs on the D-Bus thread (platform/dbus.h); only LineNotify's posted
// messages reach the window thread.
#pragma once
#include <cstdint>

#include "platform/telephony.h"

namespace plat {

// ModemManager's name has an owner on the system bus.
bool ModemManagerAnswers();
// Starts the D-Bus thread, follows ModemManager and returns the back end.
const TelephonyBackend* LinuxTelephonyInstall();
void LinuxTelephonyUninstall();

// ModemManager's call states, and the line's call state of one (0: none).
enum : int32_t {
  MmCallUnknown = 0,
  MmCallDialing = 1,
  MmCallRingingOut = 2,
  MmCallRingingIn = 3,
  MmCallActive = 4,
  MmCallHeld = 5,
  MmCallWaiting = 6,
  MmCallTerminated = 7,
};
uint32_t LineStateOfModemCall(int32_t mmState);

}  // namespace plat
