// The simulated phone's telephony: line devices, version negotiation, lines opened
// with privileges and media modes, calls with their media modes and call
// information of variable size, and call-state notifications delivered through the
// line service (platform/telephony.h) to the window thread.
//
// orvane-ctl call offering|dialing|connected|disconnected [voice|data] [CALL]
// posts kSimPhoneCallMessage to the simulated phone's published window
// (platform/sim/phone_window.h):
//   wParam  the call handle (1 when not given; 0 is no call and changes nothing)
//   lParam  the call state (0x2, 0x10, 0x100 or 0x4000) in the low 16 bits, and
//           kSimCallData for a data call (a voice call otherwise)
#pragma once
#include <cstdint>

#include "platform/telephony.h"

namespace plat {

inline constexpr uint32_t kSimCallData = 0x10000;

const TelephonyBackend* SimTelephonyBackend();

struct SimTelephonyStatus {
  int initialisations;  // successful initialisations since the reset
  int shutdowns;        // shutdowns of an initialised service
  bool active;          // initialised and not shut down
  int openLines;        // lines open now
  uint32_t lastPrivileges;  // of the last line opened
  uint32_t lastMediaModes;
  uint32_t lastVersion;
};
SimTelephonyStatus SimTelephony();

// The next initialisations answer error, times times.
void SimTelephonyFailNext(long error, int times);
// The line devices: how many there are; one whose version cannot be negotiated;
// one that cannot be opened (-1: none).
void SimTelephonySetDevices(uint32_t count, int failNegotiation = -1, int failOpen = -1);
// A call changes state (any thread): its media mode is remembered for its call
// information, whose needed size is kCallInfoFixedSize + extraInfoBytes (a call
// with a long caller id needs more than the caller's first buffer). Nothing is
// delivered while the service is not initialised.
void SimCallState(CallHandle call, uint32_t state, uint32_t mediaMode = LINEMEDIAMODE_INTERACTIVEVOICE,
                  uint32_t extraInfoBytes = 0);
// The call information of a call cannot be read.
void SimCallInfoFails(CallHandle call);
void SimTelephonyReset();

}  // namespace plat
